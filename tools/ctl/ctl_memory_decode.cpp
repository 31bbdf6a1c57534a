/*
 * Decodes macro and recoil-pattern memory into text lines, and parses a hex area dump back into
 * bytes. ParseAreaDump rebuilds a byte vector from a dump whose first line gives the size as "(N
 * bytes)" and whose following lines read "offset: hex bytes". Both Describe functions unpack the
 * memory with UnpackMacroImage; when that fails they return only its reason, and otherwise a
 * header line followed by lines for each block. A recoil block whose step count divides evenly
 * into bullets is shown one line per bullet.
 */
#include "tools/ctl/ctl_memory.h"

#include "features/macro_image.h"
#include "features/macro_recorder.h"
#include "features/recoil_patterns.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

// Takes up to three unsigned values; extras the format does not use are ignored by snprintf.
std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string DescribeStep(const DeviceMacroEvent& step)
{
    MacroEvent event;
    // The kDeviceEventDown bit of kind marks a press, and the low seven bits are the event type
    // given to LabelOfStep.
    event.down = (step.kind & kDeviceEventDown) != 0;
    event.type = step.kind & 0x7F;
    event.button = step.button;
    const MacroRowLabel label = LabelOfStep(event);
    // An empty textId means no label is known, so the type and button numbers are shown instead.
    std::string name = *label.textId != '\0' ? label.textId : Format("type %u, button %u", event.type, step.button);
    // For a movement label, button holds the amount, and no down or up is added.
    if (label.isMovement)
        name += Format(" %u", step.button);
    else
        name += event.down ? " down" : " up";
    return name + Format(", then %u ms", step.delay);
}

std::optional<MacroImage> Unpack(const std::vector<uint8_t>& memory, std::vector<std::string>& lines)
{
    std::string why;
    // On failure, the reason from UnpackMacroImage becomes the caller's only line.
    std::optional<MacroImage> image = UnpackMacroImage(memory, &why);
    if (!image)
        lines.push_back(why);
    return image;
}

// A block in the recoil pattern shape, as bullets; other blocks step by step.
void DescribePattern(const std::vector<DeviceMacroEvent>& steps, std::vector<std::string>& lines)
{
    // Bullets are used only when the step count is a multiple of kRecoilStepsPerBullet; an empty
    // block counts as a multiple and prints nothing.
    const bool bullets = steps.size() % kRecoilStepsPerBullet == 0;
    for (size_t i = 0; bullets && i < steps.size(); i += kRecoilStepsPerBullet) {
        // Within each bullet's group, the third step carries the sideways move and the fourth the
        // vertical one. Their down flags pick the directions, and the fourth step's delay is the
        // bullet's delay.
        const DeviceMacroEvent& across = steps[i + 2];
        const DeviceMacroEvent& down = steps[i + 3];
        const std::string bullet = Format("    bullet %u: %u ", static_cast<unsigned>(i / kRecoilStepsPerBullet + 1),
                                          across.button);
        lines.push_back(bullet + ((across.kind & kDeviceEventDown) ? "left" : "right") + Format(", %u ", down.button) +
                        ((down.kind & kDeviceEventDown) ? "up" : "down") + Format(", then %u ms", down.delay));
    }
    if (!bullets)
        for (const DeviceMacroEvent& step : steps)
            lines.push_back("    " + DescribeStep(step));
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseAreaDump(const std::string& dump)
{
    // The size is the decimal number right after the first "(", and it must be followed by "
    // bytes)". For example, "area (256 bytes)" gives 256 bytes.
    const size_t open = dump.find('(');
    if (open == std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long size = std::strtoul(dump.c_str() + open + 1, &end, 10);
    if (end == dump.c_str() + open + 1 || std::string_view(end).rfind(" bytes)", 0) != 0)
        return std::nullopt;
    // Starts all zero, so rows the dump leaves out stay zero.
    std::vector<uint8_t> bytes(size, 0);
    std::istringstream lines(dump.substr(dump.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;  // "*": zero lines left out
        // The offset before the colon is hex, and each cell after it fills the next byte, so
        // "0010: 01 02" sets bytes 16 and 17.
        size_t at = std::strtoul(line.c_str(), nullptr, 16);
        std::istringstream cells(line.substr(colon + 1));
        for (std::string cell; cells >> cell; ++at) {
            // A cell past the stated size rejects the whole dump rather than growing the vector.
            if (at >= bytes.size())
                return std::nullopt;
            bytes[at] = static_cast<uint8_t>(std::strtoul(cell.c_str(), nullptr, 16));
        }
    }
    return bytes;
}

std::vector<std::string> DescribeMacroMemory(const std::vector<uint8_t>& memory)
{
    std::vector<std::string> lines;
    const std::optional<MacroImage> image = Unpack(memory, lines);
    if (!image)
        return lines;
    lines.push_back(Format("image of %u bytes, macros: %u", image->length, static_cast<unsigned>(image->blocks.size())));
    for (size_t i = 0; i < image->blocks.size(); ++i) {
        const auto& steps = image->blocks[i];
        // Macros are numbered from zero by their place in the image, while recoil patterns below
        // are numbered from one.
        lines.push_back(Format("macro %u (image position), at offset %u, %u steps:", static_cast<unsigned>(i),
                               image->offsets[i], static_cast<unsigned>(steps.size())));
        for (const DeviceMacroEvent& step : steps)
            lines.push_back("    " + DescribeStep(step));
    }
    return lines;
}

std::vector<std::string> DescribeRecoilMemory(const std::vector<uint8_t>& memory)
{
    std::vector<std::string> lines;
    const std::optional<MacroImage> image = Unpack(memory, lines);
    if (!image)
        return lines;
    lines.push_back(Format("image of %u bytes, patterns: %u", image->length, static_cast<unsigned>(image->blocks.size())));
    for (size_t i = 0; i < image->blocks.size(); ++i) {
        lines.push_back(Format("pattern %u, at offset %u, %u steps:", static_cast<unsigned>(i + 1), image->offsets[i],
                               static_cast<unsigned>(image->blocks[i].size())));
        DescribePattern(image->blocks[i], lines);
    }
    return lines;
}

