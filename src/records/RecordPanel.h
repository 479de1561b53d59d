#pragma once

#include <QGroupBox>

class QPushButton;

namespace tpv::records {

/// What the three record panels share: the window's "Guardar" and
/// "Eliminar" buttons, which act on the panel on view.
class RecordPanel : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordPanel)

public:
    using QGroupBox::QGroupBox;

    void setCommands(QPushButton* save, QPushButton* remove);

protected:
    QPushButton* cmdGuardar() const { return m_save; }
    QPushButton* cmdEliminar() const { return m_remove; }
    void disableCommands();

private:
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace tpv::records
