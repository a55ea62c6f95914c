#pragma once
// How the plug-in's internet session reaches an address. The system's
// preconfigured settings, except where the user's browser settings name an
// automatic configuration script: that script is asked here, because some
// WinINet versions (Wine's) leave it unread and go direct.
#include <string>

struct InternetAccess {
    enum class Kind { Preconfigured, Direct, Proxy };
    Kind kind = Kind::Preconfigured;
    std::wstring proxy;   // for Proxy: the proxy list and the bypass list
    std::wstring bypass;
};

InternetAccess ChooseInternetAccess(const std::wstring& address);
