#include "gaugeaccessible.h"

#include "monitot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace {

// What a screen reader reads of the gauge: a window named "Ferrowisp" whose
// description, and whose one child's name, are the figures as drawn
// ("内存 30%，↑0B，↓0B"). Qt 5.15's bridge sends a change of name or
// description with the object where the new text belongs: Orca cannot
// process the description's and falls silent for good on the name's. So no
// change is ever announced: the figures are read afresh whenever a reader
// asks, as it does when the pointer comes onto the gauge (it reads the window
// and then the child under the pointer) and when the gauge takes the focus
// (it reads the window's name and description), and they are heard then,
// once.
class FiguresAccessible : public QAccessibleInterface
{
public:
    explicit FiguresAccessible(monitot *gauge)
        : gauge(gauge)
    {
    }

    bool isValid() const override { return !gauge.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return gauge ? gauge->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return gauge ? QAccessible::queryAccessibleInterface(gauge.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return gauge && t == QAccessible::Name ? gauge->readout() : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        return gauge ? QRect(gauge->mapToGlobal(QPoint(0, 0)), gauge->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !gauge || !gauge->isVisible();
        return state;
    }

private:
    QPointer<monitot> gauge;
};

class GaugeAccessible : public QAccessibleWidget
{
public:
    explicit GaugeAccessible(monitot *gauge)
        : QAccessibleWidget(gauge, QAccessible::Window)
    {
        figures = QAccessible::uniqueId(new FiguresAccessible(gauge));
    }
    ~GaugeAccessible() override { QAccessible::deleteAccessibleInterface(figures); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Ferrowisp");
        if (t == QAccessible::Description)
            return static_cast<const monitot *>(widget())->readout();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::accessibleInterface(figures) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == QAccessible::accessibleInterface(figures) ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *inside = QAccessible::accessibleInterface(figures);
        return inside && inside->rect().contains(x, y) ? inside : nullptr;
    }

private:
    QAccessible::Id figures;
};

QAccessibleInterface *gaugeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("monitot") && qobject_cast<monitot *>(object))
        return new GaugeAccessible(static_cast<monitot *>(object));
    return nullptr;
}

} // namespace

void installGaugeAccessible()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(gaugeInterface);
}
