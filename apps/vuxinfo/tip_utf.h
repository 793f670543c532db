// Info tip: text conversion between UTF-8 (the suite's texts) and UTF-16 (the component
// interface). Invalid input never fails: a byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF included) becomes U+FFFD, one
// per maximal bad subpart; an unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>

#include "tip_com.h"

std::u16string tip_utf8to16(const std::string &s);
std::string tip_utf16to8(const TipWChar *s, size_t n);
