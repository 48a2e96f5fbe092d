#pragma once
// The plug-in's list files (the quick links, the don't-prompt list): text files that other
// programs of the product write and the plug-in only reads.
#include <string>
#include <vector>

// Reads the file's lines (read_text_lines) when the file exists, else leaves lines empty; a UTF-8
// byte order mark in front of the first line is dropped (editors write one). What goes wrong
// while reading is traced as "load_textfile [<status>]: '<text>'", "load_textfile: " with the
// text, or "load_textfile oo"; the lines read so far stay. False when the file exists but could
// not be read (held open for writing by another program, or an exception).
bool load_textfile_lines(const std::wstring& path, std::vector<std::string>& lines);
