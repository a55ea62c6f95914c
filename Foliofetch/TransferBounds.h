#pragma once
// How long the plug-in waits for a server, and how much it takes on a
// server's word.
#include <windows.h>
#include <cstddef>
#include <cstdint>

// WinINet's time-outs for connecting, sending and each wait for bytes: a
// server silent for this long has stalled.
constexpr DWORD kSilenceTimeoutMs = 20000;
// The waiting side's own check, for a wait that WinINet does not end: a
// transfer in which nothing moved for this long is given up.
constexpr DWORD kGiveUpMs = kSilenceTimeoutMs + 5000;
// A book list larger than this is no list.
constexpr uint64_t kLongestBookList = 16 * 1024 * 1024;
// A header has exactly this length.
constexpr DWORD kHeaderLength = 608;
// Data pass through a buffer of at most this size.
constexpr size_t kTransferBufferSize = 10 * 1024 * 1024;
