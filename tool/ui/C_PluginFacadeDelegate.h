#pragma once
#include "shared/plugin/T_ServiceDelegate.h"

// Owns the loaded framework library and its facade.
class C_PluginFacadeDelegate : public T_ServiceDelegate<I_PiPluginFacade> {
};
