/*
 * A drop-down of picture entries where menu id i + 1 stands for parameter value i. showMenu opens
 * an asynchronous one-column menu. menuClosed turns a choice into one undo transaction and a write
 * inside its own gesture through selectItem. updateFromParam maps the parameter value back to an
 * id without writing anything.
 */
#include "framework/controls/PictureDropDownList.h"

#include "framework/controls/DrawablePopupMenu.h"
#include "framework/controls/MenuPlacement.h"

#include <cmath>

namespace quorin
{
PictureDropDownList::PictureDropDownList(PluginProcessor& p, const juce::String& parameterId, int count)
    : PluginWidget(p, parameterId), numItems(juce::jmax(0, count))
{
}

void PictureDropDownList::selectItem(int id)
{
    // The write happens only when the subclass accepts the id. For example, id 3 writes the value
    // 2.
    if (showItem(id))
        writeValueInGesture((double)(id - 1));
}

void PictureDropDownList::showMenu()
{
    // A second click while the menu is up does not open another one.
    if (menuOpen)
        return;
    menuOpen = true;
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(this)
                       .withItemThatMustBeVisible(selectedId)
                       .withMinimumWidth(getWidth())
                       .withMaximumNumColumns(1)
                       .withStandardItemHeight(DrawablePopupMenu::menuItemHeightFor(getHeight()));
    // The menu answers after the call returns. The SafePointer drops the result if the widget is
    // deleted first.
    createMenu().showMenuAsync(insideTopLevelComponent(*this, options),
                               [safe = juce::Component::SafePointer<PictureDropDownList>(this)](int result)
                               {
                                   if (safe != nullptr)
                                       safe->menuClosed(result);
                               });
}

void PictureDropDownList::menuClosed(int result)
{
    menuOpen = false;
    if (result == 0)
        return;
    // The choice becomes its own undo step; selectItem's gesture write joins this transaction.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    selectItem(result);
}

juce::String PictureDropDownList::getItemTitle(int index) const
{
    if (auto* param = getParam())
        if (auto text = param->getTextForValue((double)index, 1024); text.isNotEmpty())
            return text;
    // With no parameter or empty text, index 0 is titled "1".
    return juce::String(index + 1);
}

void PictureDropDownList::updateFromParam()
{
    // A NaN or infinite value is ignored. Otherwise the value is truncated, so 2.0 or 2.7 shows id
    // 3. The repaint happens either way.
    if (auto* param = getParam(); param != nullptr && std::isfinite(param->getValue()))
        showItem((int)param->getValue() + 1);
    repaint();
}
} // namespace quorin
