#pragma once
// The first trace line of the plug-in in a process, written when the library is attached.
void trace_process_attached() noexcept;
