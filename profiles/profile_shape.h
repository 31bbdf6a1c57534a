#pragma once
// The shape of a profile file as its readers take it: which members are
// objects, arrays, numbers and texts. The readers give a member of another
// kind its default, so a file that has one is not what it claims to be;
// imports refuse it instead of keeping settings that silently read as zeros.

#include <json/json.h>

// A profile's values lie at most this many levels deep (the file, "Device",
// the entry, "CustomLightMode", its colour groups, a group, a colour, a
// value); members the readers don't know may hold anything within it, which
// also bounds how much a file grows when it is written in the styled form.
inline constexpr int kMaxProfileNesting = 8;

// True for an object whose members the readers know have their kinds (any
// number or boolean where a number is read, text where text is read; null
// reads as missing) and that nests no deeper than kMaxProfileNesting.
bool HasProfileShape(const Json::Value& document);
