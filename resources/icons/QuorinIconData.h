#pragma once

#include <cstddef>

// The icon data that quorin_icon_compiler makes from the SVG sources of this folder.
namespace quorin::IconData
{
struct Blob
{
    const unsigned char* data;
    int size;
};

/** icon01 .. icon36 of IconPaths (indexes 0 .. 35), then the tick (index 36): path streams. */
extern const Blob icons[];
extern const int numIcons;
/** The four folder images (slots 0 .. 3): 64 x 64 PNG. */
extern const Blob images[];
extern const int numImages;
} // namespace quorin::IconData
