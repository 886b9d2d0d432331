#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace tk {

// The structural checks a property list from outside passes before libplist parses it.
//
// libplist 2.2 (as Debian builds it, with its assertions on) trusts its input in ways a
// hostile or damaged file can exploit: it follows binary object references recursively
// (a deep file overflows the stack), copies shared objects (a few hundred bytes expand to
// billions of values), aborts the process on a key holding U+0000, silently alters strings
// with unpaired surrogates or NUL bytes, and accepts cut-off XML. These checks walk the raw
// bytes without recursion and without allocating more than the file's own size suggests,
// and accept only what libplist turns into exactly the values the file describes.
//
// Each check answers an empty string for a sound list, else a short reason for the log:
//   binaryPropertyListFault(<62-byte file with key "a\u0000b">) == "a string holds U+0000"

// Limits that no settings file of ours comes near.
inline constexpr std::size_t kPropertyListMaxDepth = 512;
inline constexpr std::uint64_t kPropertyListMaxValues = 4 * 1024 * 1024;
// A binary list may name an object more than once; libplist copies it each time. Lists our
// writer (and libplist's) makes share keys and equal strings, expanding to two or three
// values per object; more than this many per object (beyond a small allowance) is a bomb.
inline constexpr std::uint64_t kPropertyListMaxValuesPerObject = 8;
inline constexpr std::uint64_t kPropertyListSharingAllowance = 4096;

// For data starting with "bplist00".
std::string binaryPropertyListFault(const Data& data);
// For anything else, taken as XML text.
std::string xmlPropertyListFault(std::string_view text);

}  // namespace tk
