#include "framework/presetbrowser/SavePresetComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"
#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"

namespace quorin
{
namespace
{
constexpr int animationMs = 200;
} // namespace

SavePresetComponent::SavePresetComponent(PresetFileManager& manager, int folderIconStyle)
    : presetManager(manager), userFolder(manager.getUserFolder()), bankFolder(userFolder)
{
    auto initLabel = [this](juce::Label& label, const juce::String& text, bool field, bool visible)
    {
        label.setText(text, juce::dontSendNotification);
        label.setJustificationType(field ? juce::Justification::centredLeft : juce::Justification::centred);
        addChildComponent(label);
        label.setVisible(visible);
    };
    auto initButton = [this](juce::TextButton& button, const juce::String& text, bool visible)
    {
        button.setButtonText(text);
        addChildComponent(button);
        button.setVisible(visible);
        button.addListener(this);
    };

    initLabel(nameLabel, TRANS("Name") + ":", true, true);
    addAndMakeVisible(nameEditor);
    initLabel(bankLabel, TRANS("Bank") + ":", true, true);
    bankTree = std::make_unique<PresetsBanksTreeComponent>(userFolder, folderIconStyle);
    addAndMakeVisible(*bankTree);
    initButton(newBankButton, TRANS("new bank") + "...", true);
    initButton(saveButton, TRANS("save"), true);
    initButton(cancelButton, TRANS("cancel"), true);
    initLabel(authorLabel, TRANS("Author") + ":", true, true);
    addAndMakeVisible(authorEditor);
    initLabel(descriptionLabel, TRANS("Description") + ":", true, true);
    addAndMakeVisible(descriptionEditor);
    initLabel(existsLabel, TRANS("A preset with this name already exists!"), false, false);
    initLabel(replaceQuestionLabel, TRANS("Do you want to replace it?"), false, false);
    initButton(replaceCancelButton, TRANS("cancel"), false);
    initButton(replaceButton, TRANS("replace"), false);
    initLabel(noBankLabel, {}, false, false);
    initLabel(selectBankHintLabel, {}, false, false);
    initButton(okButton, TRANS("OK"), false);

    saveButton.setEnabled(false);
    for (auto* field : {&nameEditor, &authorEditor})
        field->addListener(this);
    descriptionEditor.onEscapeKey = [this] { stepBack(); };
    descriptionEditor.onInputShortened = [this](const juce::String& reason)
    { showPage(textCutPage, reason); };
    createBankPage = std::make_unique<CreateBankComponent>(*this);
    addChildComponent(*createBankPage);
    for (auto* field : {&nameEditor, &authorEditor})
        DisplayText::boundField(*field);
    colourChanged();
}

SavePresetComponent::~SavePresetComponent()
{
    animator.cancelAllAnimations(false);
    for (auto* field : {&nameEditor, &authorEditor})
        field->removeListener(this);
    for (auto* button :
         {&newBankButton, &saveButton, &cancelButton, &replaceCancelButton, &replaceButton, &okButton})
        button->removeListener(this);
}

void SavePresetComponent::addListener(SavePresetComponentListener* listener)
{
    listeners.add(listener);
}

void SavePresetComponent::removeListener(SavePresetComponentListener* listener)
{
    listeners.remove(listener);
}

void SavePresetComponent::showMainPage()
{
    animator.cancelAnimation(createBankPage.get(), false);
    createBankPage->setBounds(0, getHeight(), getWidth(), 0);
    currentPage = formPage;
    updatePageVisibility();
    if (isShowing())
        nameEditor.grabKeyboardFocus();
}

void SavePresetComponent::updatePageVisibility()
{
    const bool form = currentPage == formPage;
    const bool replace = currentPage == replacePage;
    const bool message = currentPage == noBankPage || currentPage == saveFailedPage ||
                         currentPage == nameCutPage || currentPage == textCutPage;
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &nameLabel, &nameEditor, &bankLabel, bankTree.get(), &newBankButton, &cancelButton, &saveButton,
             &authorLabel, &authorEditor, &descriptionLabel, &descriptionEditor})
        child->setVisible(form);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &existsLabel, &replaceQuestionLabel, &replaceCancelButton, &replaceButton})
        child->setVisible(replace);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&noBankLabel, &selectBankHintLabel, &okButton})
        child->setVisible(message);
}

void SavePresetComponent::showPage(int page, const juce::String& reason)
{
    currentPage = page;
    if (page == noBankPage)
    {
        noBankLabel.setText(TRANS("No presets bank selected!"), juce::dontSendNotification);
        selectBankHintLabel.setText(TRANS("Please select an existing one if any, or create a new one "
                                          "with the \"new bank\" button."),
                                    juce::dontSendNotification);
    }
    else if (page == saveFailedPage)
    {
        noBankLabel.setText(TRANS("The preset could not be saved!"), juce::dontSendNotification);
        failureReason = reason.isNotEmpty() ? reason
                                            : TRANS("Please check that the bank folder can be "
                                                    "written to, or choose another bank or name.");
        selectBankHintLabel.setText(failureReason, juce::dontSendNotification);
    }
    else if (page == nameCutPage)
    {
        noBankLabel.setText(TRANS("Saved under a shorter name"), juce::dontSendNotification);
        failureReason = reason;
        selectBankHintLabel.setText(failureReason, juce::dontSendNotification);
    }
    else if (page == textCutPage)
    {
        noBankLabel.setText(TRANS("Not all of the text was taken"), juce::dontSendNotification);
        failureReason = reason;
        selectBankHintLabel.setText(failureReason, juce::dontSendNotification);
    }
    updatePageVisibility();
    resized();
}

juce::Colour SavePresetComponent::scaledRgb(juce::Colour colour, float factor)
{
    auto channel = [factor](juce::uint8 value) { return (juce::uint8)(int)((float)value * factor); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

juce::Colour SavePresetComponent::emptyFieldTextColour(const juce::Component& holder,
                                                       const juce::TextEditor& field)
{
    const auto own = field.findColour(juce::TextEditor::textColourId);
    return scaledRgb(findOwnOrLookAndFeelColour(holder, ColourIds::accentColourId, own), 0.8333333f);
}

juce::String SavePresetComponent::legaliseName(const juce::String& name)
{
    // No separators are left, and no leading dot: a file or folder named so is hidden, and a name
    // of dots alone would leave the folder.
    return juce::File::createLegalFileName(PresetFileManager::replaceControlCharacters(name).trim())
        .trimCharactersAtStart(". \t\r\n")
        .trim();
}

bool SavePresetComponent::isInsideUserFolder(const juce::File& folder) const
{
    return folder == userFolder || RawPath::isBelow(folder, userFolder);
}

void SavePresetComponent::animateStrip(juce::Rectangle<int> target)
{
    animator.animateComponent(createBankPage.get(), target, 1.0f, animationMs, false, 1.0, 0.0);
}

void SavePresetComponent::openCreateBankPage()
{
    bankFolder = bankTree->getSelectedFolder();
    if (bankFolder.getFullPathName().isEmpty() || !bankFolder.exists())
        bankFolder = userFolder;
    if (!bankFolder.isDirectory() || !isInsideUserFolder(bankFolder))
        return;
    const int h = getHeight();
    const int s = juce::jmin(h, createBankPageHeight);
    animateStrip({0, h - s, getWidth(), s});
    auto& editor = createBankPage->getNameEditor();
    editor.selectAll();
    if (isShowing())
        editor.grabKeyboardFocus();
}

void SavePresetComponent::createBank(const juce::String& name)
{
    const auto legal = PresetFileManager::fitToFileName(legaliseName(name), {}).trim();
    if (legal.isNotEmpty() && isInsideUserFolder(bankFolder))
    {
        const auto folder = bankFolder.getChildFile(legal);
        if (RawPath::isBelow(folder, bankFolder) && presetManager.createBank(folder))
        {
            bankFolder = folder;
            bankTree->selectFolder(folder);
        }
    }
    hideCreateBankPage();
}

void SavePresetComponent::hideCreateBankPage()
{
    animateStrip({0, getHeight(), getWidth(), 0});
    if (isShowing())
        nameEditor.grabKeyboardFocus();
}

void SavePresetComponent::save()
{
    bankFolder = bankTree->getSelectedFolder();
    if (bankFolder.getFullPathName().isEmpty() || !bankFolder.isDirectory() ||
        !isInsideUserFolder(bankFolder))
    {
        showPage(noBankPage);
        return;
    }
    // Cut where the file name would pass the file system's limit: every name the form takes saves.
    const auto name =
        PresetFileManager::fitToFileName(legaliseName(nameEditor.getText()), presetManager.getFileExtension())
            .trim();
    // A name longer than a file name takes is saved cut, and the form says so.
    nameCut = name.length() < uncutLegalName(nameEditor.getText()).length();
    const auto file = bankFolder.getChildFile(name + presetManager.getFileExtension());
    if (name.isEmpty() || RawPath::parentOf(file) != bankFolder)
    {
        showPage(saveFailedPage,
                 TRANS("Nothing of the name can be used for a file: please type another one."));
        return;
    }
    if (file.exists())
    {
        fileToReplace = file;
        showPage(replacePage);
        return;
    }
    writePreset(file);
}

void SavePresetComponent::writePreset(const juce::File& file)
{
    // Written whole or not at all: no empty file is made first, so a failure leaves nothing behind.
    presetManager.setDescription(descriptionEditor.getWrittenText());
    presetManager.setAuthor(authorEditor.getText());
    const auto saved = presetManager.savePreset(file);
    if (saved.failed())
    {
        showPage(saveFailedPage, saved.getErrorMessage());
        return;
    }
    // The form opens next with the name the preset was saved under, not the text typed for it.
    nameEditor.setText(FileNameText::nameWithoutExtension(file), false);
    saveButton.setEnabled(nameEditor.getText().isNotEmpty());
    if (nameCut)
    {
        // Closed by its OK button.
        showPage(nameCutPage, TRANS("The name was too long for a file name. Saved as:") + "\n\"" +
                                  FileNameText::nameWithoutExtension(file) + "\"");
        return;
    }
    showPage(formPage);
    notifyClosed();
}

juce::String SavePresetComponent::uncutLegalName(const juce::String& typed)
{
    // legaliseName without its cut at 128 characters.
    return PresetFileManager::replaceControlCharacters(typed)
        .trim()
        .removeCharacters("\"#@,;:<>*^|?\\/")
        .trimCharactersAtStart(". \t\r\n")
        .trim();
}

void SavePresetComponent::notifyClosed()
{
    listeners.call([this](SavePresetComponentListener& l) { l.savePresetComponentClosed(this); });
}

void SavePresetComponent::buttonClicked(juce::Button* button)
{
    if (button == &newBankButton)
        openCreateBankPage();
    else if (button == &saveButton)
        save();
    else if (button == &replaceButton)
        writePreset(fileToReplace);
    else if (button == &cancelButton)
        notifyClosed();
    else if (button == &okButton && currentPage == nameCutPage)
    {
        showPage(formPage);
        notifyClosed();
    }
    else if (button == &okButton && currentPage == textCutPage)
    {
        // The page came up while the description was being written: writing goes on there.
        showPage(formPage);
        if (descriptionEditor.isShowing())
            descriptionEditor.grabKeyboardFocus();
    }
    else if (button == &replaceCancelButton || button == &okButton)
        showPage(formPage);
}

void SavePresetComponent::textEditorTextChanged(juce::TextEditor&)
{
    saveButton.setEnabled(nameEditor.getText().isNotEmpty());
}

void SavePresetComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &nameEditor)
        if (saveButton.isEnabled())
            buttonClicked(&saveButton);
}

void SavePresetComponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    stepBack();
}

bool SavePresetComponent::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress(juce::KeyPress::escapeKey))
        return false;
    stepBack();
    return true;
}

bool SavePresetComponent::isCreateBankPageOpen()
{
    return animator.isAnimating(createBankPage.get())
               ? animator.getComponentDestination(createBankPage.get()).getHeight() >= 1
               : createBankPage->getHeight() >= 1;
}

void SavePresetComponent::stepBack()
{
    if (isCreateBankPageOpen())
        hideCreateBankPage();
    else if (currentPage == formPage)
        buttonClicked(&cancelButton);
    else if (currentPage == replacePage)
        buttonClicked(&replaceCancelButton);
    else
        buttonClicked(&okButton);
}

void SavePresetComponent::restoreEntries(const juce::String& name, const juce::File& bank)
{
    // From the plug-in's state, which a host keeps: put in as the field's filter would take it.
    nameEditor.setText(DisplayText::firstCharacters(ReceivedText::fromString(name).text,
                                                    DisplayText::maximumFieldCharacters),
                       false);
    saveButton.setEnabled(nameEditor.getText().isNotEmpty());
    if (bank.getFullPathName().isNotEmpty() && bank.isDirectory() && RawPath::isBelow(bank, userFolder) &&
        bankTree->selectFolder(bank))
        bankFolder = bank;
}

void SavePresetComponent::paint(juce::Graphics& g)
{
    g.fillAll(findOwnOrLookAndFeelColour(*this, ColourIds::savePresetBackgroundColourId, {}));
}

void SavePresetComponent::resized()
{
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return;
    QuorinLookAndFeelMethods& methods = *lookAndFeel;
    createBankPageHeight = methods.getSavePresetItemHeight(*this);

    const bool open = isCreateBankPageOpen();
    animator.cancelAnimation(createBankPage.get(), true);
    const int h = getHeight();
    const int s = open ? juce::jmin(h, createBankPageHeight) : 0;
    createBankPage->setBounds(0, h - s, getWidth(), s);

    methods.layoutSavePresetComponent(*this, nameLabel, nameEditor, authorLabel, authorEditor,
                                      descriptionLabel, descriptionEditor, newBankButton, saveButton,
                                      cancelButton, bankLabel, *bankTree);
    descriptionEditor.applyFontToAllText(nameEditor.getFont());
    methods.layoutSavePresetSecondPage(*this, existsLabel, replaceQuestionLabel, replaceCancelButton,
                                       replaceButton);
    methods.layoutSavePresetThirdPage(*this, noBankLabel, selectBankHintLabel, okButton);
    fitMessageToTwoLines();
}

juce::StringArray SavePresetComponent::breakIntoLines(const juce::String& text, const juce::Font& font,
                                                      float width)
{
    if (text.containsChar('\n'))
    {
        juce::StringArray lines;
        for (const auto& paragraph : juce::StringArray::fromLines(text))
            lines.addArray(breakIntoLines(paragraph, font, width));
        return lines;
    }
    // Pieces that may start a line: after a space, and before each part of a path, so that a
    // folder or file name is never split while a line can hold it whole. Within the path (from a
    // "/" that starts a word to the system's words in brackets) a space is part of a name.
    int pathStart = text.startsWithChar('/') ? 0 : text.indexOf(" /");
    int pathEnd = text.length();
    if (pathStart >= 0)
    {
        pathStart = text.indexOfChar(pathStart, '/');
        if (const int bracket = text.indexOf(pathStart, " ("); bracket >= 0)
            pathEnd = bracket;
    }
    auto inPath = [&](int index) { return pathStart >= 0 && index > pathStart && index < pathEnd; };
    juce::StringArray pieces;
    juce::String piece;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        if (c == '/' && inPath(index) && piece.isNotEmpty())
        {
            pieces.add(piece);
            piece.clear();
        }
        piece += juce::String::charToString(c);
        if (c == ' ' && !inPath(index))
        {
            pieces.add(piece);
            piece.clear();
        }
    }
    if (piece.isNotEmpty())
        pieces.add(piece);

    juce::StringArray lines;
    juce::String line;
    auto fits = [&](const juce::String& candidate)
    { return width <= 0.0f || font.getStringWidthFloat(candidate.trimEnd()) <= width; };
    for (const auto& next : pieces)
    {
        if (fits(line + next))
        {
            line += next;
            continue;
        }
        if (line.isNotEmpty())
            lines.add(line.trimEnd());
        line.clear();
        // A single name wider than a line is cut where the line ends: nothing else would show it.
        for (auto p = next.getCharPointer(); !p.isEmpty();)
        {
            const auto c = juce::String::charToString(p.getAndAdvance());
            if (line.isNotEmpty() && !fits(line + c))
            {
                lines.add(line.trimEnd());
                line.clear();
            }
            line += c;
        }
    }
    if (line.trim().isNotEmpty())
        lines.add(line.trimEnd());
    return lines;
}

float SavePresetComponent::drawnHeadlineHeight()
{
    // A headline wider than its box is drawn narrower down to the fitting limit, then smaller:
    // measure it as it will be drawn. Some look-and-feels size a label's text from the label's
    // height, not from its font: the fonts are those the look-and-feel draws with.
    auto& lookAndFeel = getLookAndFeel();
    const auto titleFont = lookAndFeel.getLabelFont(noBankLabel);
    const float titleSpace =
        (float)noBankLabel.getBorderSize().subtractedFrom(noBankLabel.getLocalBounds()).getWidth();
    const float titleWidth = titleFont.getStringWidthFloat(noBankLabel.getText());
    const float squeeze = noBankLabel.getMinimumHorizontalScale() > 0.0f
                              ? noBankLabel.getMinimumHorizontalScale()
                              : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    float titleHeight = titleFont.getHeight();
    if (titleWidth > 0.0f && titleSpace > 0.0f)
        titleHeight *= juce::jmin(1.0f, titleSpace / (titleWidth * squeeze));
    return titleHeight;
}

void SavePresetComponent::setMessageFont(juce::Font font)
{
    selectBankHintLabel.setFont(font);
    // A look-and-feel that sizes the text from the label's height scales it by "fontScale".
    const float drawn = getLookAndFeel().getLabelFont(selectBankHintLabel).getHeight();
    if (drawn > 0.0f && std::abs(drawn - font.getHeight()) > 0.01f)
        selectBankHintLabel.getProperties().set("fontScale", font.getHeight() / drawn);
    selectBankHintLabel.setMinimumHorizontalScale(1.0f);
}

juce::StringArray SavePresetComponent::abridgeLines(const juce::StringArray& lines, int room)
{
    if (lines.size() <= room)
        return lines;
    // What went wrong comes first and the file it concerns last: both stay, the folders between
    // give way to an ellipsis on a line of its own.
    juce::StringArray kept;
    const int tail = room >= 3 ? (room - 1) / 2 : 0;
    const int head = juce::jmax(1, room - 1 - tail);
    for (int i = 0; i < head; ++i)
        kept.add(lines[i]);
    if (room >= 2)
        kept.add(juce::String::charToString((juce::juce_wchar)0x2026));
    for (int i = lines.size() - tail; i < lines.size(); ++i)
        kept.add(lines[i]);
    return kept;
}

float SavePresetComponent::messageLineWidth()
{
    // The label draws inside its border and wraps again (or cuts) a line whose last glyph reaches
    // the border's edge: a line measured for it stays a pixel short of that edge.
    const auto border = getLookAndFeel().getLabelBorderSize(selectBankHintLabel);
    return (float)(selectBankHintLabel.getWidth() - border.getLeftAndRight()) - 1.0f;
}

void SavePresetComponent::fitReason()
{
    // The reason is the one line the user needs: never smaller than its headline, nor than a size
    // that reads, laid out over as many lines as the page holds above the OK button, broken between
    // words and path parts.
    selectBankHintLabel.setText(failureReason, juce::dontSendNotification);
    selectBankHintLabel.getProperties().remove("fontScale");
    auto& lookAndFeel = getLookAndFeel();
    auto font = lookAndFeel.getLabelFont(selectBankHintLabel);
    const float smallest = juce::jmax(drawnHeadlineHeight(), minimumReasonHeight);
    const float largest = juce::jmax(smallest, preferredReasonHeight);
    const auto area = selectBankHintLabel.getBounds();
    const auto border = lookAndFeel.getLabelBorderSize(selectBankHintLabel);
    const int bottom = juce::jmax(area.getBottom(), okButton.getY() - 4);
    // The label centres lines it has no room for instead of shrinking them: it is made as high as
    // its lines.
    const float width = messageLineWidth();
    const float room = (float)(bottom - area.getY() - border.getTopAndBottom());
    juce::StringArray lines;
    for (float height = largest;; height -= 0.5f)
    {
        height = juce::jmax(height, smallest);
        font = font.withHeight(height);
        lines = breakIntoLines(failureReason, font, width);
        if ((float)lines.size() * font.getHeight() <= room || height <= smallest)
            break;
    }
    lines = abridgeLines(lines, (int)std::floor(room / font.getHeight() + 0.001f));
    const int needed =
        (int)std::ceil((float)juce::jmax(1, lines.size()) * font.getHeight()) + border.getTopAndBottom();
    selectBankHintLabel.setBounds(
        area.withHeight(juce::jmin(bottom - area.getY(), juce::jmax(area.getHeight(), needed))));
    selectBankHintLabel.setText(lines.joinIntoString("\n"), juce::dontSendNotification);
    setMessageFont(font);
}

void SavePresetComponent::fitMessageToTwoLines()
{
    if (currentPage == saveFailedPage || currentPage == nameCutPage || currentPage == textCutPage)
    {
        fitReason();
        return;
    }
    auto& lookAndFeel = getLookAndFeel();
    selectBankHintLabel.getProperties().remove("fontScale");
    // The hint reads under its headline, never larger than it.
    auto font = lookAndFeel.getLabelFont(selectBankHintLabel);
    font = font.withHeight(juce::jmin(font.getHeight(), 0.8f * drawnHeadlineHeight()));
    // The message box is two lines of its font high; a text longer than one line gets a font
    // that lets it wrap onto both instead of being cut.
    const float available = messageLineWidth();
    if (available > 0.0f && font.getStringWidthFloat(selectBankHintLabel.getText()) > available)
        font = font.withHeight(juce::jmin(font.getHeight(), (float)selectBankHintLabel.getHeight() / 2.4f));
    setMessageFont(font);
}

void SavePresetComponent::lookAndFeelChanged()
{
    nameEditor.setTextToShowWhenEmpty(TRANS("new preset"), emptyFieldTextColour(*this, nameEditor));
    resized();
}

void SavePresetComponent::colourChanged()
{
    // Until a look-and-feel defines the form's colours, the labels show their own.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::savePresetBackgroundColourId, {}).isOpaque());
    for (auto* label : {&nameLabel, &bankLabel, &authorLabel, &descriptionLabel, &existsLabel,
                        &replaceQuestionLabel, &noBankLabel, &selectBankHintLabel})
        passOwnOrLookAndFeelColour(*this, ColourIds::savePresetTextColourId, *label,
                                   juce::Label::textColourId);
    repaint();
}
} // namespace quorin
