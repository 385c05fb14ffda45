#pragma once

// RapidJSON's reader with the settings every source of the program uses;
// include it rather than <rapidjson/...> headers, so that every source sees
// the same settings whichever it includes first.

// The SSE2 scan of white space loads 16 aligned bytes at a time, which may
// reach past the end of the text (never past its memory page, so it cannot
// fault). An address sanitizer stops at such a read all the same, so
// sanitized builds scan byte by byte.
#if defined(__SANITIZE_ADDRESS__)
#define PLUMORA_ADDRESS_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUMORA_ADDRESS_SANITIZED
#endif
#endif
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2) && !defined(PLUMORA_ADDRESS_SANITIZED)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>
