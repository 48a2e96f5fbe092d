# The sources of the matcher core (hvmatch_core), relative to this folder: the codec, the settings
# and the arithmetic, without system calls. The DLL's build and the native builds (benchmarks)
# both take the list from here.
set(HVMATCH_CORE_SOURCES
    # Configuration: settings, maps, device overrides, registry records, keys, editions.
    configuration/context_settings.cpp
    configuration/device_overrides.cpp
    configuration/device_overrides_builtin.cpp
    configuration/edition.cpp
    configuration/key_material.cpp
    configuration/prob_map.cpp
    configuration/registry_records.cpp
    configuration/settings.cpp
    # The feature and template codec.
    codec/cipher.cpp
    codec/codec_decode.cpp
    codec/codec_encode.cpp
    codec/codec_items.cpp
    codec/occupancy.cpp
    # The legacy result translation.
    frame/legacy_codes.cpp
    # Pairing, score model and verification arithmetic.
    pairing/lookup_tables.cpp
    pairing/pairing_align.cpp
    pairing/pairing_overlap.cpp
    pairing/pairing_search.cpp
    pairing/pairing_sets.cpp
    pairing/pairing_structures.cpp
    pairing/pairing_trial.cpp
    verification/score_model.cpp
    verification/score_model_table.cpp
    verification/verify_authenticator.cpp
    verification/verify_decision.cpp
    verification/verify_multiview.cpp
    verification/verify_view.cpp
    # Enrolment and identification arithmetic.
    enrolment/enrol_selection.cpp
    enrolment/enrol_views.cpp
    identification/candidate_list.cpp
)
