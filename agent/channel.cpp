#include "agent/channel.h"

#include <cstring>

#include "agent/object_security.h"
#include "trace/trace.h"

namespace ffagent {

bool channel_t::create_channel_mutex() noexcept
{
    {
        object_security_t security(object_security_t::kind_t::channel_mutex);
        if (security.attributes()) {
            mutex_.reset(CreateMutexW(security.attributes(), FALSE, names_.mutex));
            if (mutex_) {
                if (GetLastError() != ERROR_ALREADY_EXISTS)
                    set_low_integrity_label(mutex_.get());
                return true;
            }
            trace_lasterror("Failed to create mutex. OK. Try to open it.");
            // An existing mutex whose security does not grant the creator's rights.
            if (GetLastError() == ERROR_ACCESS_DENIED) {
                mutex_.reset(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, names_.mutex));
                if (mutex_)
                    return true;
                trace_error("Failed to open mutex. BAD.", 0);
            }
        }
    }
    trace_lasterror("Create Mutex failed");
    return false;
}

bool channel_t::open() noexcept
{
    if (!mutex_ && !create_channel_mutex())
        return false;
    if (!mutex_held_) {
        const DWORD waited = WaitForSingleObject(mutex_.get(), channel_mutex_wait_ms);
        // An abandoned mutex is ours now: its owner ended during its exchange.
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            trace_error("WaitForSingleObject on Mutex", static_cast<int32_t>(waited));
            return false;
        }
        mutex_held_ = true;
        if (waited == WAIT_ABANDONED)
            trace_text("'`I04`'channel mutex was abandoned by its owner");
    }
    channel_ = open_shared_section(names_.channel, FILE_MAP_WRITE, FILE_MAP_WRITE);
    buffer_ready_.reset(OpenEventW(SYNCHRONIZE, FALSE, names_.buffer_ready));
    data_ready_.reset(OpenEventW(EVENT_MODIFY_STATE, FALSE, names_.data_ready));
    if (!buffer_ready_)
        trace_error("no AckEvent", 0);
    else if (!data_ready_)
        trace_error("no ReadyEvent", 0);
    if (channel_ && channel_.view_size() < names_.channel_size) {
        trace_error("channel section is too small", static_cast<int32_t>(channel_.view_size()));
        channel_.close();
    }
    return channel_ && buffer_ready_ && data_ready_;
}

exchange_result_t channel_t::send(const void* record, uint32_t size, uint32_t* result_word) noexcept
{
    if (!mutex_held_ || !channel_ || !buffer_ready_ || !data_ready_ || size > names_.channel_size)
        return exchange_result_t::not_delivered;
    std::memcpy(channel_.bytes(), record, size);
    // A late acknowledgement of an exchange that gave up must not answer this one.
    WaitForSingleObject(buffer_ready_.get(), 0);
    if (!SetEvent(data_ready_.get())) {
        trace_lasterror("SetEvent");
        return exchange_result_t::not_delivered;
    }
    exchange_result_t result = exchange_result_t::delivered;
    if (WaitForSingleObject(buffer_ready_.get(), channel_ack_wait_ms) != WAIT_OBJECT_0) {
        trace_error("cannot transfer the rest from client", 0);
        result = exchange_result_t::unacknowledged;
    }
    if (result_word)
        std::memcpy(result_word, channel_.bytes() + command1_result_offset, sizeof *result_word);
    return result;
}

void channel_t::close() noexcept
{
    data_ready_.reset();
    buffer_ready_.reset();
    channel_.close();
    if (mutex_held_) {
        ReleaseMutex(mutex_.get());
        mutex_held_ = false;
    }
    mutex_.reset();
}

}  // namespace ffagent
