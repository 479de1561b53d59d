#pragma once

class QCoreApplication;

namespace tpv::ui {

/// What the program is to the desktop and in what language it speaks: its
/// names (which also name its settings file under the user's configuration
/// folder) and Spanish throughout, Qt's own texts included ("Aceptar",
/// "Cortar", the command line's usage), from the system's Qt translations;
/// and the keyboard conventions of its windows (Events.h).
/// Returns whether Qt's Spanish texts were found.
bool configureApplication(QCoreApplication& application);

} // namespace tpv::ui
