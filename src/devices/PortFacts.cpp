/*
 * Answers, for a port text as typed, what it leads to on this machine, using only the hardware
 * layer's mapping and device checks. portFacts resolves the text to a destination, portLookup
 * wraps it as a callable for the data layer, and portMapping lists every port name with the device
 * it maps to.
 */
#include "devices/PortFacts.h"

#include "platform/hardware/Ports.h"

namespace tpv::devices {

data::PortFacts portFacts(const std::string& typed)
{
    data::PortFacts facts;
    const QString text = QString::fromStdString(typed);
    const auto destination = hardware::destinationOf(text);
    // A text that resolves to no destination yields facts with only the problem set; label, kind,
    // device and presence keep their defaults.
    if (const auto* why = std::get_if<QString>(&destination)) {
        facts.problem = why->toStdString();
        return facts;
    }
    const auto& to = std::get<hardware::Destination>(destination);
    facts.label = to.label.toStdString();
    if (to.kind == hardware::Destination::Kind::Network) {
        facts.kind = data::PortFacts::Kind::Network;
        return facts;
    }
    // A text from which portKey extracts no key counts as Device, and one with a key counts as
    // Name; network destinations have already returned, so presence is checked only for these two
    // kinds.
    facts.kind = hardware::portKey(text).isEmpty() ? data::PortFacts::Kind::Device : data::PortFacts::Kind::Name;
    facts.device = to.device.toStdString();
    facts.present = hardware::deviceExists(to.device);
    return facts;
}

data::PortLookup portLookup()
{
    return [](const std::string& typed) { return portFacts(typed); };
}

data::PortMapping portMapping()
{
    data::PortMapping mapping;
    for (const QString& key : hardware::portNames())
        mapping[key.toStdString()] = hardware::deviceOf(key).toStdString();
    return mapping;
}

} // namespace tpv::devices
