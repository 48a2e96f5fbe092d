// Keywords of the manifest XML and the numbers they stand for. Comparisons are bytewise and
// case-sensitive; the tables are built once per process.
#pragma once

#include <cstdint>
#include <string>

// Reading: the number of a keyword (the attribute's default for an unknown word).
int32_t formtype_from_keyword(const std::string& word);     // "" 1, "pchange" 2, else 0
int32_t fieldtype_from_keyword(const std::string& word);    // "edit" 1 ... "text" 7, else 0
int32_t submittype_from_keyword(const std::string& word);   // "dosubmit" 1, "nosubmit" 2, else 0
int32_t usequicklink_from_keyword(const std::string& word); // "1"/"usequicklink" 1, "2"/"dontusequicklink" 2
int32_t rfield_from_keyword(const std::string& word);       // "in" 1, "out" 2, else 0

// Writing: the keyword of a number, empty when it has none.
const char* formtype_keyword(int32_t type);
const char* fieldtype_keyword(int32_t type);
const char* submittype_keyword(int32_t type);
const char* rfield_keyword(int32_t rfield);
