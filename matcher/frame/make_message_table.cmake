# Writes the message-table resource (RT_MESSAGETABLE, id 1, language 0x409, Unicode entries) as
# raw resource data of type 11, from messages.txt (code, tab, text; ascending codes).
# Usage: cmake -DINPUT=messages.txt -DOUTPUT=messages_table.rc -P make_message_table.cmake

file(STRINGS "${INPUT}" lines ENCODING UTF-8)

set(codes "")
set(index 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^(0x[0-9A-Fa-f]+)\t(.*)$")
        message(FATAL_ERROR "messages: cannot read line: ${line}")
    endif()
    math(EXPR code "${CMAKE_MATCH_1}")
    set(text_${index} "${CMAKE_MATCH_2}")
    set(code_${index} ${code})
    list(APPEND codes ${index})
    math(EXPR index "${index} + 1")
endforeach()
set(count ${index})

# Blocks of consecutive codes.
set(blocks "")
set(previous "")
set(block_count 0)
foreach(i IN LISTS codes)
    set(code ${code_${i}})
    if(NOT previous STREQUAL "")
        if(code LESS_EQUAL previous)
            message(FATAL_ERROR "messages: codes must ascend (${code} after ${previous})")
        endif()
        math(EXPR next "${previous} + 1")
    endif()
    if(previous STREQUAL "" OR NOT code EQUAL next)
        set(block_low_${block_count} ${code})
        math(EXPR block_count "${block_count} + 1")
    endif()
    math(EXPR last_block "${block_count} - 1")
    set(block_high_${last_block} ${code})
    set(previous ${code})
endforeach()

# Entries: WORD length (with header, multiple of 4), WORD flags (1 Unicode), the text with its
# terminating zero, padded.
set(entries "")
set(entry_offset 0)
foreach(i IN LISTS codes)
    string(HEX "${text_${i}}" hex)
    string(LENGTH "${hex}" hex_length)
    math(EXPR chars "${hex_length} / 2")
    math(EXPR words "${chars} + 1")
    math(EXPR padded "(${words} + 1) / 2 * 2")
    math(EXPR length "4 + 2 * ${padded}")
    set(offset_of_${i} ${entry_offset})
    math(EXPR entry_offset "${entry_offset} + ${length}")
    set(data "    ${length}, 0x0001")
    set(pos 0)
    while(pos LESS hex_length)
        string(SUBSTRING "${hex}" ${pos} 2 byte)
        if(byte MATCHES "^[89a-f]")
            message(FATAL_ERROR "messages: only ASCII texts (${text_${i}})")
        endif()
        string(APPEND data ", 0x00${byte}")
        math(EXPR pos "${pos} + 2")
    endwhile()
    math(EXPR zeros "${padded} - ${chars}")
    foreach(z RANGE 1 ${zeros})
        string(APPEND data ", 0")
    endforeach()
    string(APPEND entries "${data},\n")
endforeach()

# Header: number of blocks, then per block its low id, high id and offset of its first entry.
math(EXPR header_size "4 + 12 * ${block_count}")
set(header "    ${block_count}L,\n")
set(b 0)
foreach(i IN LISTS codes)
    if(b LESS block_count AND code_${i} EQUAL block_low_${b})
        math(EXPR offset "${header_size} + ${offset_of_${i}}")
        math(EXPR low "${block_low_${b}}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR high "${block_high_${b}}" OUTPUT_FORMAT HEXADECIMAL)
        string(APPEND header "    ${low}L, ${high}L, ${offset}L,\n")
        math(EXPR b "${b} + 1")
    endif()
endforeach()

string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from messages.txt by make_message_table.cmake: do not edit.\n"
    "LANGUAGE 0x09, 0x01\n"
    "1 11\n"
    "BEGIN\n"
    "${header}"
    "${entries}"
    "END\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
