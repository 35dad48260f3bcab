#include "ViewParts.h"

#include "ImageList.h"
#include "Theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

namespace ViewParts {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Heading"));
    label->setProperty("heading", true);
    label->setFont(Theme::font(18, true));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* panel(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("directoryPanel", true);
    return frame;
}

QLabel* panelTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("panelTitle", true);
    label->setFont(Theme::font(14, true));
    return label;
}

QPushButton* iconButton(const QString& name, int icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(sAlphaImageList1::icon(icon), text, parent);
    b->setObjectName(name);
    b->setIconSize(QSize(24, 24));
    b->setAutoDefault(false);
    b->setAccessibleName(text);
    return b;
}

QPushButton* button(const QString& name, const QString& text, int icon, QWidget* parent) {
    QPushButton* b = iconButton(name, icon, text, parent);
    b->setFixedSize(137, 35);
    return b;
}

QLineEdit* edit(const QString& name, int width, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedSize(width, 24);
    return e;
}

void addGap(QBoxLayout* layout, int height) {
    layout->addSpacerItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Preferred));
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

} // namespace ViewParts
