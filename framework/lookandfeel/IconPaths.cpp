/*
 * Turns the icon blobs of IconData into JUCE paths. Each blob is a path stream read by
 * loadPathStream, and icon n is blob n - 1. The icons listed by isScaledIcon are fitted into a box
 * 2 × size wide and size high; the others keep their stored coordinates. The tick is the blob
 * after the numbered icons. Each call reads its stream again and returns a new path.
 */
#include "framework/lookandfeel/IconPaths.h"

#include "resources/icons/QuorinIconData.h"

namespace quorin::IconPaths
{
namespace
{
constexpr int tickIndex = numIcons; // the tick follows the 36 icons in the icon data

juce::Path loadStored(int index)
{
    // The index starts at 0 and is checked against the count that the data itself declares, so a
    // data set with no blob after the icons gives an empty tick.
    if (index < 0 || index >= IconData::numIcons)
        return {};
    const auto& blob = IconData::icons[index];
    return loadPathStream(blob.data, (size_t)blob.size);
}

juce::Path scaled(juce::Path path, float size)
{
    // An empty path, or a size that is not positive (NaN included, since the test is !(size > 0)),
    // is returned unchanged.
    if (path.isEmpty() || !(size > 0.0f))
        return path;
    // With proportions kept, the path is scaled evenly and centred: a square icon at size 16
    // becomes 16 by 16, placed from x 8 to x 24 in the 32 by 16 box.
    path.applyTransform(path.getTransformToScaleToFit(0.0f, 0.0f, 2.0f * size, size, true));
    return path;
}
} // namespace

juce::Path loadPathStream(const void* data, size_t size)
{
    juce::Path path;
    if (data == nullptr || size == 0)
        return path;
    // false reads the caller's bytes in place; the path is complete when loadPathFromStream
    // returns, so the bytes need to live only for this call.
    juce::MemoryInputStream in(data, size, false);
    path.loadPathFromStream(in);
    return path;
}

bool isScaledIcon(int number)
{
    // These are the icons whose accessors take a size.
    return number == 14 || number == 15 || (number >= 19 && number <= 36);
}

juce::Path getIconPath(int number, float size)
{
    // Numbers start at 1, so 0 and 37 give an empty path.
    if (number < 1 || number > numIcons)
        return {};
    auto path = loadStored(number - 1);
    return isScaledIcon(number) ? scaled(std::move(path), size) : path;
}

juce::MemoryBlock getIconStream(int number)
{
    // The number must be within both the declared count and the data's own count.
    if (number < 1 || number > numIcons || number > IconData::numIcons)
        return {};
    const auto& blob = IconData::icons[number - 1];
    // The MemoryBlock holds its own copy of the blob's bytes.
    return {blob.data, (size_t)blob.size};
}

juce::Path tickPath()
{
    return loadStored(tickIndex);
}

// clang-format off
juce::Path iconPath01() { return getIconPath(1); }
juce::Path iconPath02() { return getIconPath(2); }
juce::Path iconPath03() { return getIconPath(3); }
juce::Path iconPath04() { return getIconPath(4); }
juce::Path iconPath05() { return getIconPath(5); }
juce::Path iconPath06() { return getIconPath(6); }
juce::Path iconPath07() { return getIconPath(7); }
juce::Path iconPath08() { return getIconPath(8); }
juce::Path iconPath09() { return getIconPath(9); }
juce::Path iconPath10() { return getIconPath(10); }
juce::Path iconPath11() { return getIconPath(11); }
juce::Path iconPath12() { return getIconPath(12); }
juce::Path iconPath13() { return getIconPath(13); }
// The accessors without a size use getIconPath's default of 16, which unscaled icons ignore.
juce::Path iconPath14(float size) { return getIconPath(14, size); }
juce::Path iconPath15(float size) { return getIconPath(15, size); }
juce::Path iconPath16() { return getIconPath(16); }
juce::Path iconPath17() { return getIconPath(17); }
juce::Path iconPath18() { return getIconPath(18); }
juce::Path iconPath19(float size) { return getIconPath(19, size); }
juce::Path iconPath20(float size) { return getIconPath(20, size); }
juce::Path iconPath21(float size) { return getIconPath(21, size); }
juce::Path iconPath22(float size) { return getIconPath(22, size); }
juce::Path iconPath23(float size) { return getIconPath(23, size); }
juce::Path iconPath24(float size) { return getIconPath(24, size); }
juce::Path iconPath25(float size) { return getIconPath(25, size); }
juce::Path iconPath26(float size) { return getIconPath(26, size); }
juce::Path iconPath27(float size) { return getIconPath(27, size); }
juce::Path iconPath28(float size) { return getIconPath(28, size); }
juce::Path iconPath29(float size) { return getIconPath(29, size); }
juce::Path iconPath30(float size) { return getIconPath(30, size); }
juce::Path iconPath31(float size) { return getIconPath(31, size); }
juce::Path iconPath32(float size) { return getIconPath(32, size); }
juce::Path iconPath33(float size) { return getIconPath(33, size); }
juce::Path iconPath34(float size) { return getIconPath(34, size); }
juce::Path iconPath35(float size) { return getIconPath(35, size); }
juce::Path iconPath36(float size) { return getIconPath(36, size); }
// clang-format on
} // namespace quorin::IconPaths
