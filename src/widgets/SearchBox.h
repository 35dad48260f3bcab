#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

class TypingPause;

class Dataset;

// The search above a long list: "Поиск" narrows the list's rows, as the user types, to those with
// the text in any of the given fields (any part of them, letter case and Ё/Е aside: the dataset's
// contains-filter); over a list read in windows, once the typing pauses (TypingPause). Esc clears
// it and goes no further, so the view it stands in stays open. The box empties when its view is
// hidden: the lists are shared, and a list opened elsewhere shows every row.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    SearchBox(const QString& name, Dataset* dataset, const QStringList& fields, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply();

    QPointer<Dataset> dataset_;
    QStringList fields_;
    TypingPause* pause_;
};
