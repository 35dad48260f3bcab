#include "ProtocolPage.h"

#include "data/Criteria.h"
#include "widgets/CellText.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace ProtocolPage {

namespace {

constexpr int markMaximum = 2;

QFont printFont(double points, bool bold = false) {
    QFont font = Theme::font(12, bold);
    font.setPointSizeF(points);
    return font;
}

QString markText(int mark) {
    return mark < 0 ? QStringLiteral("—") : QString::number(mark);
}

QString numberText(const QVariant& value) {
    return value.isNull() ? QStringLiteral("—") : cellText(value, QString());
}

// Lays the page out from top to bottom; with `draw` off it only measures, so that the whole can
// be scaled to the page before it is drawn.
class Flow {
public:
    Flow(QPainter& painter, double width, double unit, bool draw)
        : p_(painter), width_(width), unit_(unit), draw_(draw), body_(printFont(8)), bold_(printFont(8, true)),
          small_(printFont(7.5)), smallBold_(printFont(7.5, true)) {}

    double y() const { return y_; }
    double mm(double v) const { return v * unit_; }
    void gap(double millimetres) { y_ += mm(millimetres); }

    // A paragraph over the whole width.
    void text(const QString& text, const QFont& font, int align = Qt::AlignLeft) {
        y_ += cell(QRectF(0, y_, width_, 0), text, font, align | Qt::TextWordWrap, false);
    }

    // A row of cells of the given widths (the last takes what is left); returns nothing, moves down.
    void row(const QList<double>& widths, const QStringList& texts, const QList<int>& aligns, const QFont& font,
             bool framed, bool filled = false) {
        QList<double> w = widths;
        double used = 0;
        for (double v : w)
            used += v;
        double height = 0;
        QList<QRectF> cells;
        double x = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const double cw = i < w.size() ? w[i] : width_ - used;
            cells << QRectF(x, y_, cw, 0);
            height = std::max(height, measure(cw - 2 * pad(), texts[i], font));
            x += cw;
        }
        height += 2 * pad();
        if (draw_) {
            for (qsizetype i = 0; i < texts.size(); ++i) {
                QRectF r = cells[i];
                r.setHeight(height);
                if (filled)
                    p_.fillRect(r, QColor(0xE4, 0xF0, 0xE4));
                if (framed) {
                    p_.setPen(QPen(QColor(0x60, 0x60, 0x60), mm(0.15)));
                    p_.drawRect(r);
                }
                p_.setPen(Qt::black);
                p_.setFont(font);
                p_.drawText(r.adjusted(pad(), pad(), -pad(), -pad()),
                            (i < aligns.size() ? aligns[i] : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
                            texts[i]);
            }
        }
        y_ += height;
    }

    const QFont& body() const { return body_; }
    const QFont& bold() const { return bold_; }
    const QFont& small() const { return small_; }
    const QFont& smallBold() const { return smallBold_; }
    double width() const { return width_; }

private:
    double pad() const { return mm(0.6); }
    double measure(double width, const QString& text, const QFont& font) const {
        const QFontMetricsF metrics(font, p_.device());
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text).height();
    }
    double cell(const QRectF& at, const QString& text, const QFont& font, int flags, bool) {
        const double height = measure(at.width(), text, font);
        if (draw_) {
            p_.setPen(Qt::black);
            p_.setFont(font);
            p_.drawText(QRectF(at.x(), at.y(), at.width(), height), flags, text);
        }
        return height;
    }

    QPainter& p_;
    double width_;
    double unit_;
    bool draw_;
    double y_ = 0;
    QFont body_, bold_, small_, smallBold_;
};

void layOut(Flow& f, const ProtocolData& d) {
    const int left = Qt::AlignLeft, centre = Qt::AlignHCenter;
    f.text(SystemTitle::full, f.small(), centre);
    f.gap(3);
    f.text(QStringLiteral("ПРОТОКОЛ"), printFont(12, true), centre);
    f.text(QStringLiteral("оценивания индивидуального проекта"), f.bold(), centre);
    f.gap(3);

    const QList<double> particulars{f.mm(42)};
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("Обучающийся"), d.student},
        {QStringLiteral("Тема проекта"), d.topic},
        {QStringLiteral("Тьютор"), d.tutor},
        {QStringLiteral("Учебный год"), d.year},
        {QStringLiteral("Базовая дисциплина"), d.subject},
        {QStringLiteral("Направление"), d.direction},
        {QStringLiteral("Дата регистрации"), d.registered},
    };
    for (const auto& [label, value] : fields)
        f.row(particulars, {label + QLatin1Char(':'), value}, {left, left}, f.body(), false);
    f.gap(3);

    // The tutor's criteria, numbered 1 … 27 as the report's columns are.
    const double number = f.mm(9), mark = f.mm(16);
    f.text(QStringLiteral("Оценка тьютора"), f.bold());
    f.gap(1);
    f.row({number, f.width() - number - mark},
          {QStringLiteral("№"), QStringLiteral("Критерий"), QStringLiteral("Балл")}, {centre, left, centre},
          f.smallBold(), true, true);
    int n = 1;
    qsizetype at = 0;
    for (const CriteriaGroup& group : Criteria::tutor()) {
        int sum = 0;
        bool complete = true;
        for (qsizetype k = 0; k < group.criteria.size(); ++k) {
            const int m = at + k < d.tutorMarks.size() ? d.tutorMarks[at + k] : -1;
            complete = complete && m >= 0;
            sum += std::max(m, 0);
        }
        f.row({f.width() - mark}, {group.caption, complete ? QStringLiteral("сумма %1").arg(sum) : QStringLiteral("—")},
              {left, centre}, f.smallBold(), true, true);
        for (const Criterion& criterion : group.criteria) {
            const int m = at < d.tutorMarks.size() ? d.tutorMarks[at] : -1;
            f.row({number, f.width() - number - mark}, {QString::number(n++), criterion.text.trimmed(), markText(m)},
                  {centre, left, centre}, f.small(), true);
            ++at;
        }
    }
    f.gap(3);

    // The experts' criteria: a column per expert headed by his name, then the means.
    const qsizetype experts = d.experts.size();
    const double expertColumn = f.mm(experts > 2 ? 20 : 26), mean = f.mm(16);
    const double criterionWidth = f.width() - number - experts * expertColumn - mean;
    QList<double> widths{number, criterionWidth};
    QStringList heads{QStringLiteral("№"), QStringLiteral("Критерий")};
    QList<int> aligns{centre, left};
    for (qsizetype e = 0; e < experts; ++e) {
        widths << expertColumn;
        const QString name = d.experts[e].name.isEmpty() ? QStringLiteral("не оценивал") : d.experts[e].name;
        heads << QStringLiteral("Эксперт %1\n%2").arg(e + 1).arg(name);
        aligns << centre;
    }
    heads << (d.thirdExpertCounts ? QStringLiteral("Итог\n(эксперт 3)") : QStringLiteral("Среднее"));
    aligns << centre;
    f.text(QStringLiteral("Оценка экспертов"), f.bold());
    f.gap(1);
    f.row(widths, heads, aligns, f.smallBold(), true, true);
    const int firstExpertNumber = n;
    at = 0;
    for (const CriteriaGroup& group : Criteria::expert()) {
        f.row({}, {group.caption}, {left}, f.smallBold(), true, true);
        for (const Criterion& criterion : group.criteria) {
            QStringList cells{QString::number(firstExpertNumber + int(at)), criterion.text.trimmed()};
            for (const ProtocolExpert& expert : d.experts)
                cells << markText(at < expert.marks.size() ? expert.marks[at] : -1);
            cells << numberText(at < d.expertMeans.size() ? d.expertMeans[at] : QVariant());
            f.row(widths, cells, aligns, f.small(), true);
            ++at;
        }
    }
    f.gap(3);

    const int greatest =
        markMaximum * int(Criteria::flatten(Criteria::tutor()).size() + Criteria::flatten(Criteria::expert()).size());
    const QList<double> totals{f.mm(70)};
    f.row(totals, {QStringLiteral("Сумма баллов тьютора:"), numberText(d.tutorSum)}, {left, left}, f.body(), false);
    f.row(totals,
          {d.thirdExpertCounts ? QStringLiteral("Сумма экспертов (по третьему эксперту):")
                               : QStringLiteral("Сумма экспертов (по средним):"),
           numberText(d.expertSum)},
          {left, left}, f.body(), false);
    f.row(totals,
          {QStringLiteral("Общая сумма:"),
           d.total.isNull() ? QStringLiteral("—") : QStringLiteral("%1 из %2").arg(numberText(d.total)).arg(greatest)},
          {left, left}, f.bold(), false);
    f.row(totals,
          {QStringLiteral("Оценка:"), d.grade.isEmpty() ? QStringLiteral("не выставлена")
                                                        : QStringLiteral("%1 (%2)").arg(d.grade, gradeBand(d.grade))},
          {left, left}, f.bold(), false);
    f.gap(5);

    const QList<double> signature{f.mm(32), f.mm(60)};
    const QString line = QStringLiteral("______________________________");
    f.row(signature, {QStringLiteral("Тьютор"), line, d.tutor}, {left, left, left}, f.body(), false);
    f.gap(2);
    for (const ProtocolExpert& expert : d.experts) {
        f.row(signature, {QStringLiteral("Эксперт"), line, expert.name}, {left, left, left}, f.body(), false);
        f.gap(2);
    }
    f.row(signature, {QStringLiteral("Руководитель"), line, d.head}, {left, left, left}, f.body(), false);
    f.gap(4);
    f.text(QStringLiteral("Дата: %1").arg(d.date), f.body());
}

} // namespace

void paint(QPainter& painter, const QRectF& area, const ProtocolData& data) {
    const double unit = painter.device()->logicalDpiX() / 25.4;
    Flow measure(painter, area.width(), unit, false);
    layOut(measure, data);
    const double scale = measure.y() > area.height() ? area.height() / measure.y() : 1.0;
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    Flow draw(painter, area.width() / scale, unit, true);
    layOut(draw, data);
    painter.restore();
}

QString gradeBand(const QString& grade) {
    // The thresholds the report grades by (ReportGradeSql::grade): totals move in half points.
    if (grade == QLatin1String("5"))
        return QStringLiteral("от 67 баллов");
    if (grade == QLatin1String("4"))
        return QStringLiteral("от 58 до 66,5 балла");
    if (grade == QLatin1String("3"))
        return QStringLiteral("от 48 до 57,5 балла");
    if (grade == QLatin1String("2"))
        return QStringLiteral("менее 48 баллов");
    return {};
}

} // namespace ProtocolPage
