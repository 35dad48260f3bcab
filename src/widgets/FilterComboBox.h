#pragma once

#include <QComboBox>

// A choice-only drop-down list that tells when its drop-down part closes, as the year list does.
class FilterComboBox : public QComboBox {
    Q_OBJECT
public:
    FilterComboBox(const QString& name, QWidget* parent);

Q_SIGNALS:
    // The drop-down part has closed. A choice made in it is applied right after this signal.
    void closeUp();

protected:
    void hidePopup() override;
};
