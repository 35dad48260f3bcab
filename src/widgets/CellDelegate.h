#pragma once

#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws a grid's cells as the theme draws them, with the text of each cell laid out once and kept:
// a grid repaints its visible cells at every keystroke of a filter, and laying out the same few
// names again each time was most of the cost.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // `text` laid out in `font`, kept for the next time.
    QStaticText* laidOut(const QString& text, const QFont& font) const;

    mutable QCache<QString, QStaticText> texts_{4000};
    mutable QStaticText unkept_; // a text the cache did not keep, for the one cell being drawn
    struct TextInsets {
        const QStyle* style = nullptr;
        QStyleOptionViewItem::ViewItemFeatures features;
        QMargins margins; // of the text within its cell
    };
    mutable TextInsets insets_;
};
