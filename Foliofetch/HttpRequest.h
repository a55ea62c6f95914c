#pragma once
// The WinINet steps of every transfer of the plug-in: the session, one GET,
// its status and length, and the one loop that reads a body.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "InternetHandle.h"
#include "TransferWork.h"

// The internet session of the plug-in for requests to `address`: its agent
// name, the proxy the user's settings give for that address, and the
// time-outs of TransferBounds.h.
UniqueInternetHandle OpenInternet(const std::wstring& address);

// One GET: the connection to the server and the request on it.
struct HttpGet {
    UniqueInternetHandle connection;
    UniqueInternetHandle request;
};

// Sends a GET for url and waits for the answer's head; false when the
// address cannot be split, the server cannot be reached or stays silent.
// The time-outs are set on the connection too: some WinINet versions (Wine's)
// take them from there only.
bool SendGet(HINTERNET internet, const std::wstring& url, DWORD flags, HttpGet& get);

// The status code of the answer.
bool QueryStatus(HINTERNET request, DWORD& status);
// The announced Content-Length; false when there is none or it is no number.
bool QueryContentLength(HINTERNET request, uint64_t& length);

// Receives each piece of a body; false stops the reading.
using BodySink = std::function<bool(const unsigned char* bytes, DWORD size)>;

// Reads exactly length bytes of the body in pieces of at most buffer's size,
// each as soon as it arrives, beating watch for each. False when the body
// ends early, a read fails or times out, sink refuses, or the transfer was
// given up.
bool ReadBody(HINTERNET request, uint64_t length, std::vector<unsigned char>& buffer, const BodySink& sink,
              TransferWatch& watch);
