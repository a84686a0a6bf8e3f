// The reader's diagnostic log.
//
// Off unless the environment variable PELLUCID_RAR_LOG_DIR names an existing
// folder when the reader is first called in the process; the log is then
// "debug_rar.txt" in that folder, created afresh (never through a symbolic
// link) with a banner, and every message is appended as
//   " <ms since start> ms (line <n> in <source file>):\n              - <text>\n".
// Logging never fails an operation: a message that cannot be written is dropped.
#pragma once

// Opens the log on the first call of the process; later calls do nothing.
// Every function here may be called from several threads at once.
void rar_log_start();

// Appends one message (printf format) from the given source line and file.
void rar_log_message(unsigned line, const char* source_file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define RAR_LOG(...) rar_log_message(__LINE__, __FILE__, __VA_ARGS__)

// Makes the next rar_log_start() open the log anew, as if the process had
// just started. For tests, which run many "first calls" in one process.
void rar_log_restart();
