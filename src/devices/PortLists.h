#pragma once

class QComboBox;

namespace tpv::devices {

/// Marks the entries of a list of port names ("COM 1", "com3") whose device
/// is not on this machine: greyed, with a tooltip that says why. No entry
/// is removed or renamed: what the records store does not change.
void markAbsentPorts(QComboBox* list);

/// "Puertos...": the ports window over the list's panel; accepted, the
/// list is marked again.
void editPorts(QComboBox* list);

} // namespace tpv::devices
