#pragma once
// A TCP doorway on a loopback port in front of the run's HTTPS server: the
// tool reaches the server through it until the test closes it, and from then
// on every connection is refused, as with a server that went away.
#include <winsock2.h>

#include <atomic>
#include <thread>
#include <vector>

#include "shared/win/UniqueHandle.h"

struct SocketTraits {
    static SOCKET Invalid() { return INVALID_SOCKET; }
    static bool IsValid(SOCKET s) { return s != INVALID_SOCKET; }
    static void Close(SOCKET s) { ::closesocket(s); }
};
using UniqueSocket = UniqueHandle<SOCKET, SocketTraits>;

class ServerDoorway {
public:
    explicit ServerDoorway(unsigned short serverPort);
    ~ServerDoorway();
    ServerDoorway(const ServerDoorway&) = delete;
    ServerDoorway& operator=(const ServerDoorway&) = delete;

    bool IsOpen() const { return m_port != 0; }
    unsigned short Port() const { return m_port; }
    // Stops listening and cuts the connections that are still open.
    void Close();

private:
    void Accept();
    void Relay(SOCKET client);

    unsigned short m_serverPort;
    unsigned short m_port = 0;
    bool m_winsock = false;
    UniqueSocket m_listener;
    std::atomic<bool> m_closing{false};
    // Touched by the accepting thread only, until Close has joined it.
    std::vector<std::thread> m_relays;
    std::thread m_acceptor;
};
