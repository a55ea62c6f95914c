/*
 * Registers the address of the bundle's own member, so the plug-in lives as long as the bundle.
 */
#include "C_Bundle.h"

C_Bundle::C_Bundle() { AddPlugin(&m_foliofetch); }

void C_Bundle::RegisterPlugins() { AddPlugin(&m_foliofetch); }
