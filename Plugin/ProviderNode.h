/*
 * Hands a node from wrapper to wrapper by move, which nulls the source, so that one reference is
 * released once.
 */
#pragma once
// Owns one node reference obtained from a content provider and gives it back
// to that provider.
#include <utility>
#include "C_PiPluginConfigFileContentProvider.h"

class ProviderNode {
public:
    // The provider must outlive the wrapper, because reset calls it for a node that is still held.
    ProviderNode(C_PiPluginConfigFileContentProvider* provider, ConfigNode node)
        : m_provider(provider), m_node(node) {}
    ~ProviderNode() { reset(); }
    ProviderNode(const ProviderNode&) = delete;
    ProviderNode& operator=(const ProviderNode&) = delete;
    ProviderNode(ProviderNode&& other) noexcept
        : m_provider(other.m_provider), m_node(std::exchange(other.m_node, nullptr)) {}
    ProviderNode& operator=(ProviderNode&& other) noexcept
    {
        if (this != &other) {
            // The old node must go back before m_provider changes, or it would be released through
            // the wrong provider.
            reset();
            m_provider = other.m_provider;
            m_node = std::exchange(other.m_node, nullptr);
        }
        return *this;
    }

    ConfigNode get() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    void reset()
    {
        if (m_node != nullptr) m_provider->ReleaseNode(m_node);
        m_node = nullptr;
    }

private:
    C_PiPluginConfigFileContentProvider* m_provider;
    ConfigNode m_node;
};
