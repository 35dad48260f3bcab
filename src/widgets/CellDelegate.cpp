#include "CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

QStaticText* CellDelegate::laidOut(const QString& text, const QFont& font) const {
    const QString key = font.key() + QLatin1Char('\n') + text;
    QStaticText* kept = texts_.object(key);
    if (!kept) {
        kept = new QStaticText(text);
        kept->setTextFormat(Qt::PlainText);
        kept->setPerformanceHint(QStaticText::AggressiveCaching);
        kept->prepare(QTransform(), font);
        // The cache takes the text over; it may drop it at once, so the text is asked of it again.
        texts_.insert(key, kept);
        kept = texts_.object(key);
        if (!kept) {
            unkept_ = QStaticText(text);
            unkept_.setTextFormat(Qt::PlainText);
            kept = &unkept_;
        }
    }
    return kept;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();

    // The steps of the style's own drawing of an item: background and selection as the theme draws
    // them, the text, the focus frame.
    painter->save();
    painter->setClipRect(cell.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    if (!cell.text.isEmpty()) {
        // One line, a margin at each side, elided at the right, in the colour of the row's state.
        // Where the style puts an item's text within the item is the same for every cell of a kind:
        // asked once.
        if (insets_.style != style || insets_.features != cell.features) {
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            insets_ = {style, cell.features,
                       QMargins(textRect.left() - cell.rect.left() + margin, textRect.top() - cell.rect.top(),
                                cell.rect.right() - textRect.right() + margin, cell.rect.bottom() - textRect.bottom())};
        }
        const QRect area = cell.rect.marginsRemoved(insets_.margins);
        QStaticText* text = laidOut(cell.text, cell.font);
        if (text->size().width() > area.width())
            text = laidOut(cell.fontMetrics.elidedText(cell.text, cell.textElideMode, area.width()), cell.font);
        // The line fills the area's width and takes the item's alignment across it; the line's
        // height stands in the area as the alignment says.
        const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
        const qreal spare = area.width() - text->size().width();
        const qreal across = alignment & Qt::AlignRight ? spare : alignment & Qt::AlignHCenter ? spare / 2 : 0;
        const QRect line = QStyle::alignedRect(cell.direction, alignment & Qt::AlignVertical_Mask,
                                               QSize(area.width(), cell.fontMetrics.height()), area);
        const QPointF placed(area.left() + across, line.top());
        QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->setFont(cell.font);
        painter->drawStaticText(placed, *text);
    }

    if (cell.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(cell);
        frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &cell, widget);
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        frame.backgroundColor =
            cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}
