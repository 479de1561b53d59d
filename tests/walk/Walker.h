#pragma once

#include "support/Started.h"

#include <QStringList>
#include <random>
#include <string>
#include <vector>

class QWidget;

namespace tpv::test {

/// Random events on whatever the operator could reach: keys, texts, clicks
/// and list choices on every visible control of the window or of the
/// dialog in front of it. Message boxes are answered at once (the host
/// records them); a dialog gets a few events of its own and is closed.
/// When the program ends (Salir, Escape in a code field) it is started
/// again on the same installation, as an operator would.
class Walker {
public:
    /// typesCode: whether the access code is among the texts it types.
    Walker(Started& started, unsigned seed, bool typesCode);

    /// Runs events; stops at the first message that is not one of the
    /// program's own (its text is in problem()).
    void run(int events);

    int events() const { return m_events; }
    int restarts() const { return m_restarts; }
    int dialogs() const { return m_dialogs; }
    /// What went wrong, with the event it happened at; empty when nothing did.
    const std::string& problem() const { return m_problem; }
    /// Every message the program showed, in order.
    const std::vector<std::string>& said() const { return m_said; }

private:
    void step(QWidget* top);
    void onWidget(QWidget* top, QWidget* w);
    void key(QWidget* w);
    /// The record panel in view filled in from top to bottom, then saved
    /// (now and then deleted): what an operator mostly does.
    bool fillPanel(QWidget* top);
    QString text();
    /// A press that would send bytes to a host outside this machine (a
    /// printer's port typed as a host name) is never made.
    bool pressSendsOutside(QWidget* w) const;
    /// "Salir": pressed now and then only, so that a walk gets somewhere.
    static bool endsProgram(const QWidget* w);
    void collectMessages();
    /// Until no button is still on its way to being clicked.
    void settle();
    void restartIfEnded();
    void driveDialog(QDialog& dialog);
    /// Every port name leads nowhere: no device of this machine is written.
    void mapPortsNowhere();

    Started& m_started;
    std::mt19937 m_random;
    bool m_typesCode;
    int m_events = 0;
    int m_restarts = 0;
    int m_dialogs = 0;
    int m_depth = 0;
    std::string m_problem;
    std::vector<std::string> m_said;
    QString m_nowhere;
};

} // namespace tpv::test
