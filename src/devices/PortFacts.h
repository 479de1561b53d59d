#pragma once

#include "data/PortFacts.h"

namespace tpv::devices {

/// The facts of a typed port on this machine: the port names' mapping, the
/// devices that are there. Nothing is sent anywhere to learn them.
data::PortFacts portFacts(const std::string& typed);

/// portFacts, as the data layer takes it.
data::PortLookup portLookup();

/// Every port name and the device it stands for here.
data::PortMapping portMapping();

} // namespace tpv::devices
