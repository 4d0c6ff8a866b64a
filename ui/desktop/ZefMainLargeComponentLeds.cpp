// The desktop view's image LEDs: the LED menu by popup click or touch long
// press, PNG drops, and the user's pictures with their storage.
#include "ui/desktop/ZefLedImage.h"
#include "ui/desktop/ZefMainLargeComponent.h"

#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefPopupMenuSeam.h"

namespace
{
const juce::String messageTitle("LED PNG");

// The encoding has to be named, because juce::String's plain char constructor expects ASCII and
// would garble these texts.
juce::String japanese(const char* utf8)
{
    return juce::String(juce::CharPointer_UTF8(utf8));
}

const char* const notAPicture = "正方形の画像を縦に2枚以上並べたPNGを指定してください。";
const char* const notSaved = "LED画像を保存できませんでした。";
const char* const notDeleted = "LED画像を削除できませんでした。";
const char* const chosenFileUnreadable =
    "ファイルを読み込めませんでした。iCloudのダウンロード状態とアクセス権を確認してください。";
const char* const droppedFileUnreadable = "ファイルを読み込めませんでした。";

// Control with any mouse button counts as a popup click too, also where isPopupMenu() reports the
// right button only.
bool isPopupClick(const juce::ModifierKeys& mods)
{
    return mods.isPopupMenu() || (mods.isCtrlDown() && mods.isAnyMouseButtonDown());
}
} // namespace

//==============================================================================
q7juce::Q7Led* ZefMainLargeComponent::ledAt(juce::Point<int> position) const
{
    // Only the bounds are tested, not visibility, so an LED hidden by DELETE can still be found
    // and given a new picture. The position must be in the coordinates of the LEDs' parent.
    for (auto* led : {breathLed, bendLed})
        if (led != nullptr && led->getBounds().contains(position))
            return led;
    return nullptr;
}

juce::File ZefMainLargeComponent::getLedImageFolder() const
{
    return ZEFAudioProcessor::getAppDataFolder();
}

void ZefMainLargeComponent::loadStoredLedImages()
{
    const auto folder = getLedImageFolder();
    // A default File means there is no storage folder, and the LEDs then stay as they are.
    if (folder == juce::File())
        return;
    loadLedImage(folder, *breathLed, ZefLedImage::fileNameFor(true));
    loadLedImage(folder, *bendLed, ZefLedImage::fileNameFor(false));
}

//==============================================================================
void ZefMainLargeComponent::mouseDown(const juce::MouseEvent& e)
{
    // Any new press drops a pending long press first, even when it lands outside the LEDs.
    longPress.cancel();
    const auto position = e.getPosition();
    if (ledAt(position) == nullptr)
        return;
    if (isPopupClick(e.mods))
    {
        showLedMenu(position);
        return;
    }
    // Only touch starts the long press, since a mouse has the popup click. The source index goes
    // along so that drag and release can be matched to the finger that started it.
    if (e.source.isTouch())
        longPress.start(position, e.source.getIndex(), juce::Time::getMillisecondCounter());
}

void ZefMainLargeComponent::mouseDrag(const juce::MouseEvent& e)
{
    longPress.drag(e.source.getIndex(), e.getPosition());
}

void ZefMainLargeComponent::mouseUp(const juce::MouseEvent& e)
{
    longPress.release(e.source.getIndex());
}

//==============================================================================
bool ZefMainLargeComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // The extension test ignores case. The unchecked File factory is used because the dropped
    // string need not be a valid absolute path.
    return files.size() == 1 && juce::File::createFileWithoutCheckingPath(files[0]).hasFileExtension("png");
}

void ZefMainLargeComponent::filesDropped(const juce::StringArray& files, int x, int y)
{
    // A drop outside both LEDs is ignored silently; a drop on one that cannot be used gets a
    // message. The file type is tested before anything is read, and an empty file counts as
    // unreadable.
    auto* led = ledAt({x, y});
    if (led == nullptr)
        return;
    juce::MemoryBlock data;
    if (isInterestedInFileDrag(files) && ZefLedImage::readLimited(juce::File(files[0]), data) &&
        data.getSize() > 0)
    {
        importLedImage(data, led == breathLed);
        return;
    }
    showLedMessage(japanese(droppedFileUnreadable));
}

//==============================================================================
void ZefMainLargeComponent::importLedImage(const juce::MemoryBlock& data, bool breath)
{
    // Works in the order decode, store, show. A picture that fails to decode never touches the
    // stored file, and one that could not be stored is never shown, so the LED matches what
    // loadStoredLedImages will find later.
    const auto image = decodeLedImage(data.getData(), data.getSize());
    if (!image.isValid())
    {
        showLedMessage(japanese(notAPicture));
        return;
    }

    const auto folder = getLedImageFolder();
    const auto target = folder.getChildFile(ZefLedImage::fileNameFor(breath));
    bool stored = false;
    if (folder != juce::File() && folder.createDirectory())
    {
        // The data goes to a temporary file that replaces the target only after a complete write,
        // so a full disk or a failed write leaves the previous picture in place.
        juce::TemporaryFile temporary(target);
        if (auto out = temporary.getFile().createOutputStream())
        {
            const bool written = out->write(data.getData(), data.getSize());
            // Flushing before the status is read brings out errors from data still held in the
            // stream's buffer.
            out->flush();
            const bool ok = written && out->getStatus().wasOk();
            // The stream must be closed before the replacement, because Windows refuses to move a
            // file that is still open.
            out.reset();
            stored = ok && temporary.overwriteTargetFileWithTemporary();
        }
    }
    if (!stored)
    {
        showLedMessage(japanese(notSaved));
        return;
    }

    auto* led = breath ? breathLed : bendLed;
    // The picture is a column of square frames, so height over width is the frame count: 64 by 640
    // pixels gives 10.
    led->setImage(image, image.getHeight() / image.getWidth());
    led->setVisible(true);
    led->repaint();
}

void ZefMainLargeComponent::showLedMenu(juce::Point<int> position)
{
    auto* led = ledAt(position);
    if (led == nullptr)
        return;
    const bool breath = led == breathLed;

    juce::PopupMenu menu;
    // DELETE is enabled only while the LED shows a picture, SET only while no file chooser is
    // open.
    menu.addItem(ledMenuDelete, "DELETE", led->isVisible(), false);
    menu.addItem(ledMenuSet, "SET", ledImageChooser == nullptr, false);
    const auto onScreen = localPointToGlobal(position);
    const auto options = juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(
        {onScreen.x, onScreen.y, 1, 1});
    // The menu answers later, when the view may be gone; the safe pointer then turns null and the
    // answer is dropped.
    juce::Component::SafePointer<ZefMainLargeComponent> self(this);
    ZefPopupMenuSeam::show(menu, options,
                           [self, breath](int result)
                           {
                               if (self != nullptr)
                                   self->ledMenuChosen(result, breath);
                           });
}

void ZefMainLargeComponent::ledMenuChosen(int result, bool breath)
{
    auto* led = breath ? breathLed : bendLed;
    if (result == ledMenuDelete)
    {
        const auto file = getLedImageFolder().getChildFile(ZefLedImage::fileNameFor(breath));
        // deleteFile() also succeeds when no file exists, so the LED is hidden in that case too.
        // It stays visible if the file could not be removed.
        if (getLedImageFolder() != juce::File() && file.deleteFile())
            led->setVisible(false);
        else
            showLedMessage(japanese(notDeleted));
        return;
    }
    // A dismissed menu gives 0 and ends here. The chooser is checked again because the menu's
    // enabled state dates from when it was opened.
    if (result != ledMenuSet || ledImageChooser != nullptr)
        return;

    ledImageChooser = std::make_unique<ZefFileChooser>(
        ZefFileChooser::Request{"SET LED PNG", "*.png", ZefFileChooser::Mode::openFile, {}});
    // The chooser belongs to the view, which it answers only while it lives.
    ledImageChooser->launch([this, breath](const juce::URL& chosen) { ledImageChosen(chosen, breath); });
}

void ZefMainLargeComponent::ledImageChosen(const juce::URL& chosen, bool breath)
{
    // An empty URL means the chooser was cancelled: no message, but the chooser is still released
    // below.
    if (!chosen.isEmpty())
    {
        juce::MemoryBlock data;
        bool read = false;
        // Anything that is not a local file is read as a stream, up to one byte beyond
        // maxFileBytes. An oversized file thus arrives longer than the limit instead of being cut
        // to a length that looks acceptable.
        if (chosen.isLocalFile())
            read = ZefLedImage::readLimited(chosen.getLocalFile(), data);
        else if (auto in = chosen.createInputStream(
                     juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)))
            read = in->readIntoMemoryBlock(data, static_cast<juce::int64>(ZefLedImage::maxFileBytes) + 1) > 0;
        if (read && data.getSize() > 0)
            importLedImage(data, breath);
        else
            showLedMessage(japanese(chosenFileUnreadable));
    }
    // The chooser may still be on the stack of this answer; it goes once the
    // answer has returned, and SET is offered again at once.
    if (ledImageChooser != nullptr)
        juce::MessageManager::callAsync([finished = std::shared_ptr<ZefFileChooser>(std::move(ledImageChooser))] {});
}

//==============================================================================
void ZefMainLargeComponent::showLedMessage(const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::NoIcon, messageTitle, text, "OK", this);
}
