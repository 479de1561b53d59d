#pragma once

#include "data/AppContext.h"
#include "platform/ui/Screen.h"

#include <functional>

class QPushButton;

namespace tpv::records {

/// What the three record panels share: the run's connections, and the
/// window's "Guardar" and "Eliminar" buttons, which act on the panel on
/// view.
class RecordPanel : public ui::Screen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordPanel)

public:
    using ui::Screen::Screen;

    void setContext(data::AppContext* context) { m_context = context; }
    void setCommands(QPushButton* save, QPushButton* remove);

    /// "Guardar": writes the panel's record, then resets the panel.
    virtual void save() = 0;
    /// "Eliminar": deletes the panel's record, then resets the panel.
    virtual void remove() = 0;
    /// The focus to the code field, where the next record starts.
    virtual void focusCode() = 0;
    /// A record's code typed into the code field and looked up, as Enter does.
    virtual void enterCode(const QString& code) = 0;

    /// Opened from another screen (the overview), Escape goes back there
    /// instead of closing the window; none, as it always was.
    void setReturn(std::function<void()> back) { m_return = std::move(back); }

protected:
    data::AppContext& context() const { return *m_context; }
    QPushButton* cmdGuardar() const { return m_save; }
    QPushButton* cmdEliminar() const { return m_remove; }
    void disableCommands();
    /// Closes the main window, which ends the program (Escape in some
    /// fields); opened from another screen, goes back there instead.
    void closeWindow();
    /// Escape that no field took: back to the screen this one was opened from.
    void keyPressEvent(QKeyEvent* event) override;
    /// The record screens' own messages: no icon, the application's title.
    static void tell(const QString& text);
    /// "Faltan datos!!!", and the focus to the field that wants filling.
    static void missing(QWidget* field);
    /// After a save or a delete: the reset has disabled the control that
    /// had the focus, so the focus goes where the next record starts
    /// rather than wherever the keyboard would fall.
    void readyForNext() { focusCode(); }

private:
    data::AppContext* m_context = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    std::function<void()> m_return;
};

} // namespace tpv::records
