// Build tool: turns the icon sources (SVG files) into the C++ data of the framework's icons.
// Icons: every <path> of the file; a path with a stroke-width is stroked (round joints and ends),
// any other is filled; the result is written as a JUCE path stream with two zero bytes after its
// end marker. Images: the SVG is drawn into a 64 x 64 picture and stored as PNG.
//
// Usage: quorin_icon_compiler OUTPUT.cpp icons ICON.svg... images IMAGE.svg...

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Reads "translate(x y)", the one transform the sources use.
juce::AffineTransform parseTransform(const juce::String& text)
{
    if (!text.trim().startsWith("translate("))
        return {};
    auto values = juce::StringArray::fromTokens(
        text.fromFirstOccurrenceOf("(", false, false).upToFirstOccurrenceOf(")", false, false), " ,", {});
    values.removeEmptyStrings();
    return juce::AffineTransform::translation(values[0].getFloatValue(), values[1].getFloatValue());
}

void addPaths(const juce::XmlElement& element, juce::Path& result, juce::AffineTransform transform = {})
{
    transform = parseTransform(element.getStringAttribute("transform")).followedBy(transform);
    if (element.hasTagName("path"))
    {
        auto path = juce::Drawable::parseSVGPath(element.getStringAttribute("d"));
        if (element.hasAttribute("stroke-width"))
        {
            juce::PathStrokeType stroke((float)element.getDoubleAttribute("stroke-width"),
                                        juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            juce::Path stroked;
            stroke.createStrokedPath(stroked, path);
            result.addPath(stroked, transform);
        }
        else
        {
            result.addPath(path, transform);
        }
    }
    for (auto* child : element.getChildIterator())
        addPaths(*child, result, transform);
}

juce::MemoryBlock iconStream(const juce::File& file)
{
    auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr)
        return {};
    juce::Path path;
    addPaths(*xml, path);
    path.setUsingNonZeroWinding(true);
    juce::MemoryOutputStream out;
    path.writePathToStream(out);
    out.writeByte(0);
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock imagePng(const juce::File& file)
{
    auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr)
        return {};
    auto drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable == nullptr)
        return {};
    juce::Image image(juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        drawable->drawWithin(g, {0.0f, 0.0f, 64.0f, 64.0f}, juce::RectanglePlacement::centred, 1.0f);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

void writeArray(juce::MemoryOutputStream& out, const juce::String& name, const juce::MemoryBlock& data)
{
    out << "static const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < data.getSize(); ++i)
    {
        if (i % 20 == 0)
            out << "\n    ";
        out << (int)(unsigned char)data[i] << ",";
    }
    out << "0};\n";
}
} // namespace

int main(int argc, char* argv[])
{
    // Drawables are components: they want a message manager, and JUCE's shutdown frees its caches.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (argc < 2)
    {
        std::cerr << "usage: quorin_icon_compiler OUTPUT.cpp icons ICON.svg... images IMAGE.svg...\n";
        return 1;
    }
    juce::Array<juce::MemoryBlock> icons, images;
    bool inImages = false;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "icons" || arg == "images")
        {
            inImages = arg == "images";
            continue;
        }
        const juce::File file(arg);
        auto data = inImages ? imagePng(file) : iconStream(file);
        if (data.isEmpty())
        {
            std::cerr << "quorin_icon_compiler: cannot read " << arg << "\n";
            return 1;
        }
        (inImages ? images : icons).add(data);
    }

    juce::MemoryOutputStream out;
    out << "// Made by quorin_icon_compiler from resources/icons; do not edit.\n"
        << "#include \"resources/icons/QuorinIconData.h\"\n\nnamespace quorin::IconData\n{\n";
    for (int i = 0; i < icons.size(); ++i)
        writeArray(out, "icon" + juce::String(i), icons[i]);
    for (int i = 0; i < images.size(); ++i)
        writeArray(out, "image" + juce::String(i), images[i]);
    out << "\nconst Blob icons[] = {";
    for (int i = 0; i < icons.size(); ++i)
        out << "{icon" << i << ", " << (int)icons[i].getSize() << "}, ";
    out << "};\nconst int numIcons = " << icons.size() << ";\n";
    out << "const Blob images[] = {";
    for (int i = 0; i < images.size(); ++i)
        out << "{image" << i << ", " << (int)images[i].getSize() << "}, ";
    out << "};\nconst int numImages = " << images.size() << ";\n} // namespace quorin::IconData\n";

    const juce::File output{juce::String(argv[1])};
    // Rewritten only when it changes, so that an unchanged icon set compiles nothing.
    if (output.loadFileAsString() != out.toString() && !output.replaceWithText(out.toString()))
        return 1;
    return 0;
}
