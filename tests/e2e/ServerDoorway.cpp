/*
 * Relays TCP connections between a loopback port and the server's port until it is closed. One
 * thread accepts clients and starts a relay thread for each, which opens its own connection to the
 * server and copies bytes both ways. All threads wait in short selects and look at m_closing in
 * between, so Close can end them by setting the flag and joining.
 */
#include "ServerDoorway.h"

#include <ws2tcpip.h>

namespace {

// The caller owns the returned socket; on a failed connect the wrapper closes it.
SOCKET ConnectTo(unsigned short port)
{
    UniqueSocket peer(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!peer) return INVALID_SOCKET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(peer.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return INVALID_SOCKET;
    return peer.release();
}

// A tenth of a second, which bounds how long an idle thread takes to notice that the doorway is
// closing.
constexpr timeval kLookAgain{0, 100000};

// Whether the socket has something to read (or was closed) within a moment.
bool Readable(SOCKET socket)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait = kLookAgain;
    return ::select(0, &set, nullptr, nullptr, &wait) > 0;
}

// Copies what one side sent to the other; false once either side is done.
bool Forward(SOCKET from, SOCKET to)
{
    char buffer[16384];
    const int received = ::recv(from, buffer, sizeof buffer, 0);
    if (received <= 0) return false;
    // A send may take fewer bytes than offered, so the rest is sent until the whole piece is
    // through.
    for (int sent = 0; sent < received;) {
        const int count = ::send(to, buffer + sent, received - sent, 0);
        if (count <= 0) return false;
        sent += count;
    }
    return true;
}

} // namespace

ServerDoorway::ServerDoorway(unsigned short serverPort) : m_serverPort(serverPort)
{
    WSADATA data{};
    m_winsock = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (!m_winsock) return;
    m_listener.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    // The port was left at 0, so bind picks a free one and getsockname tells which. Listening on
    // loopback keeps the doorway local to the machine.
    int length = sizeof address;
    if (!m_listener || ::bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener.get(), SOMAXCONN) != 0 ||
        ::getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ::ntohs(address.sin_port);
    // Started last, when the listener is ready; an earlier failure leaves m_port at 0 and no
    // thread to join.
    m_acceptor = std::thread([this] { Accept(); });
}

ServerDoorway::~ServerDoorway()
{
    // The threads and the listener must be gone before Winsock is shut down.
    Close();
    if (m_winsock) ::WSACleanup();
}

void ServerDoorway::Close()
{
    // The threads look at the flag between waits of a moment each.
    m_closing = true;
    // The acceptor goes first: after the join nobody else uses the listener or adds to m_relays. A
    // second call finds nothing left to do.
    if (m_acceptor.joinable()) m_acceptor.join();
    m_listener.reset();
    for (std::thread& relay : m_relays) relay.join();
    m_relays.clear();
}

void ServerDoorway::Accept()
{
    while (!m_closing) {
        if (!Readable(m_listener.get())) continue;
        SOCKET client = ::accept(m_listener.get(), nullptr, nullptr);
        if (client != INVALID_SOCKET) m_relays.emplace_back([this, client] { Relay(client); });
    }
}

void ServerDoorway::Relay(SOCKET client)
{
    UniqueSocket from(client);
    UniqueSocket to(ConnectTo(m_serverPort));
    // If the server cannot be reached the loop is skipped, and the client's connection closes as
    // the function returns.
    bool open = static_cast<bool>(to);
    while (open && !m_closing) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(from.get(), &readable);
        FD_SET(to.get(), &readable);
        timeval wait = kLookAgain;
        // A timeout returns 0 with both sets empty, so neither direction runs and the flag is
        // looked at again.
        if (::select(0, &readable, nullptr, nullptr, &wait) < 0) break;
        if (FD_ISSET(from.get(), &readable)) open = Forward(from.get(), to.get());
        // Once one side has ended, the other is not read any more and both sockets close together.
        if (open && FD_ISSET(to.get(), &readable)) open = Forward(to.get(), from.get());
    }
}
