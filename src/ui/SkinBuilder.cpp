/*
 * Builds a window's controls from a parsed component tree. The root's properties go to the window
 * itself. Each child node becomes a control of its registered class, which is named, given its
 * properties and then read recursively for its own children. Properties a control refuses and
 * classes that are not registered are counted in TSkinReadCounts and traced, not treated as
 * errors.
 */
#include "ui/SkinBuilder.h"

#include "base/Trace.h"
#include "ui/uCliTypes.h"

namespace zelto {
namespace {

void ApplyProperties(TuControl &control, const TComponentNode &node, TSkinReadCounts &counts)
{
    for (const TComponentProperty &property : node.properties) {
        // A false from the control means it did not take the property; reading goes on with the
        // next one.
        if (!control.SetSkinProperty(property.name, property.value)) {
            ++counts.skippedProperties;
            Trace(QStringLiteral("皮肤属性已跳过 %1.%2").arg(node.name, property.name));
        }
    }
}

void ReadChildren(TuCustomForm &window, QWidget &parent, const TComponentNode &node, TSkinReadCounts &counts)
{
    for (const TComponentNode &child : node.children) {
        TuControl *control = CreateSkinControl(child.className, &parent);
        // An unregistered class skips its whole subtree, since its children have no widget to be
        // made in.
        if (!control) {
            ++counts.skippedClasses;
            Trace(QStringLiteral("皮肤控件类未注册 %1 (%2)").arg(child.className, child.name));
            continue;
        }
        ++counts.controls;
        QWidget &widget = control->Widget();
        widget.setObjectName(child.name);
        ApplyProperties(*control, child, counts);
        // Shown unless the skin hid it, also when the window is already on the screen.
        if (!widget.testAttribute(Qt::WA_WState_ExplicitShowHide))
            widget.show();
        window.WatchShape(widget);
        ReadChildren(window, widget, child, counts);
    }
}

} // namespace

TSkinReadCounts ReadComponentTree(TuCustomForm &window, const TComponentNode &root)
{
    // Runs before any node is read, because CreateSkinControl looks each class up in this
    // registration.
    RegisterSkinClasses();
    TSkinReadCounts counts;
    if (!root.name.isEmpty())
        window.setObjectName(root.name);
    ApplyProperties(window, root, counts);
    ReadChildren(window, window, root, counts);
    // The shape is scheduled once, after all controls exist.
    window.ScheduleShapeUpdate();
    return counts;
}

} // namespace zelto
