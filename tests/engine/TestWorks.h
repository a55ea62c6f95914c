#pragma once
// Works for the tests: each runs a given function.
#include "tool/engine/C_WorkBase.h"

#include <functional>
#include <memory>

class FunctionWork : public C_WorkBase {
public:
    explicit FunctionWork(std::function<void()> body) : m_body(std::move(body)) {}
    void Execute() override { m_body(); }

private:
    std::function<void()> m_body;
};

inline std::shared_ptr<C_WorkBase> MakeWork(std::function<void()> body)
{
    return std::make_shared<FunctionWork>(std::move(body));
}
