#pragma once

#include <functional>
#include <map>
#include <string>

namespace tpv::data {

/// What a port typed in a record (a printer's "Nombre del puerto", a
/// drawer's or a scale's COM port) stands for on this machine. The machine's
/// devices are no business of the data layer: whoever reads the records
/// for the operator hands it a PortLookup (devices::portLookup does, from
/// the machine itself).
struct PortFacts {
    enum class Kind {
        Name, // a port name, COM1 to COM9 or LPT1 to LPT3, mapped to a device
        Device, // a device path (/dev/usb/lp0)
        Network, // a network printer, host:port
        Unknown, // nothing the program can send to
    };
    Kind kind = Kind::Unknown;
    std::string label; // how a report names it: "COM3 (/dev/ttyS2)", "/dev/usb/lp0", "caja:9100"
    std::string device; // the device, for a name or a path
    bool present = false; // a device that is there (never asked of a network printer)
    std::string problem; // why it leads nowhere (Unknown), in the operator's language
};

/// The facts of a port as typed.
using PortLookup = std::function<PortFacts(const std::string& typed)>;

/// The port names the records use and the device each stands for here.
using PortMapping = std::map<std::string, std::string>;

} // namespace tpv::data
