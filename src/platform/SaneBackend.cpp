// The SANE library bound by name at run time. Only its header is needed to build; every value the
// library hands back (lists, descriptors, sizes) is checked before use.

#include "platform/ScanBackend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <sane/sane.h>

namespace vmk {
namespace {

// More entries than any real list has: a list without its end marker stops here.
constexpr int kListLimit = 4096;

// Pointers to the library's entry points, typed from the declarations in the SANE header;
// LoadSaneBackend fills all of them before a SaneBackend is built.
struct SaneApi
{
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_get_option_descriptor) getOptionDescriptor = nullptr;
    decltype(&sane_control_option) controlOption = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_get_parameters) getParameters = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;
    decltype(&sane_strstatus) strstatus = nullptr;
};

// SANE may hand back null strings, and these become empty text.
std::string Text(SANE_String_Const text)
{
    return text == nullptr ? std::string() : std::string(text);
}

// Formats with four decimals, then trims trailing zeros and a bare point. 300.0 gives "300.0000",
// then "300.", then "300"; 0.25 gives "0.25"; 0 gives "0".
std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string result = text;
    result.erase(result.find_last_not_of('0') + 1);
    if (result.ends_with('.'))
        result.pop_back();
    return result;
}

// Accepts only a whole string that from_chars reads as a finite number: "12.5" passes, while
// "12.5dpi", " 12", "" and "inf" fail.
bool ParseNumber(const std::string &text, double &value)
{
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failed == std::errc() && end == text.data() + text.size()
        && std::isfinite(value);
}

// Holds the dlopen handle, the bound functions, at most one open device handle, and whether
// sane_init succeeded; exit and the destructor depend on that flag.
class SaneBackend final : public ScanBackend
{
public:
    SaneBackend(void *library, const SaneApi &api)
        : m_library(library)
        , m_api(api)
    { }

    // Closes the device and ends SANE before dlclose. Because the library was opened with
    // RTLD_NODELETE, it stays mapped afterwards.
    ~SaneBackend() override
    {
        close();
        exit();
        dlclose(m_library);
    }

    // The reported version is not used. Only a good status marks the library as initialised, so
    // sane_exit is called only after a successful init.
    int init() override
    {
        SANE_Int version = 0;
        const SANE_Status status = m_api.init(&version, nullptr);
        m_initialised = status == SANE_STATUS_GOOD;
        return status;
    }

    // Without a successful init, or on a second call, this does nothing; the device is closed
    // before sane_exit.
    void exit() override
    {
        if (!m_initialised)
            return;
        close();
        m_api.exit();
        m_initialised = false;
    }

    int getDevices(std::vector<ScanDeviceInfo> &devices) override
    {
        devices.clear();
        const SANE_Device **list = nullptr;
        // SANE_FALSE for local_only asks for network devices as well as local ones.
        const SANE_Status status = m_api.getDevices(&list, SANE_FALSE);
        if (status != SANE_STATUS_GOOD || list == nullptr)
            return status;
        // The list ends at a null entry, and kListLimit bounds a list that lacks one.
        for (int i = 0; i < kListLimit && list[i] != nullptr; ++i) {
            devices.push_back({Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model),
                               Text(list[i]->type)});
        }
        return SANE_STATUS_GOOD;
    }

    int open(const std::string &device) override
    {
        // Any open device is closed first, so only one handle is held; if the open fails, m_handle
        // stays null.
        close();
        SANE_Handle handle = nullptr;
        const SANE_Status status = m_api.open(device.c_str(), &handle);
        if (status == SANE_STATUS_GOOD)
            m_handle = handle;
        return status;
    }

    void close() override
    {
        if (m_handle == nullptr)
            return;
        m_api.close(m_handle);
        m_handle = nullptr;
    }

    std::vector<ScanOptionInfo> options() override
    {
        std::vector<ScanOptionInfo> result;
        const int count = optionCount();
        // Option 0 holds the option count, so descriptors start at index 1; group headers and
        // unnamed options are left out.
        for (int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *option = m_api.getOptionDescriptor(m_handle, i);
            if (option == nullptr || option->name == nullptr || option->type == SANE_TYPE_GROUP)
                continue;
            result.push_back(describe(i, *option));
        }
        return result;
    }

    int setOption(const std::string &name, const std::string &value, std::string &error) override
    {
        // findOption returns 0 when the name is absent or no device is open, and index 0 is never
        // looked up here.
        const int index = findOption(name);
        const SANE_Option_Descriptor *option =
            index > 0 ? m_api.getOptionDescriptor(m_handle, index) : nullptr;
        if (option == nullptr) {
            error = "the scanner has no option \"" + name + "\"";
            return SANE_STATUS_INVAL;
        }
        if (!SANE_OPTION_IS_ACTIVE(option->cap) || !SANE_OPTION_IS_SETTABLE(option->cap)) {
            error = "the scanner's option \"" + name + "\" cannot be set now";
            return SANE_STATUS_INVAL;
        }
        SANE_Int info = 0;
        SANE_Status status = SANE_STATUS_INVAL;
        // A button carries no value; setting it triggers its action.
        if (option->type == SANE_TYPE_BUTTON) {
            status = m_api.controlOption(m_handle, index, SANE_ACTION_SET_VALUE, nullptr, &info);
        } else if (option->type == SANE_TYPE_STRING) {
            // The buffer holds option->size bytes including the terminating zero, so at most size
            // - 1 characters fit: a size of 32 takes up to 31.
            if (option->size < 1 || value.size() >= static_cast<std::size_t>(option->size)) {
                error = "the value of \"" + name + "\" is too long";
                return SANE_STATUS_INVAL;
            }
            // Zero-filled, so the copied text is terminated and the rest of the buffer is zero.
            std::vector<char> text(static_cast<std::size_t>(option->size), '\0');
            std::memcpy(text.data(), value.data(), value.size());
            status =
                m_api.controlOption(m_handle, index, SANE_ACTION_SET_VALUE, text.data(), &info);
        } else {
            // Only single-word flags and numbers are set here; options holding several words are
            // refused.
            if (option->size != sizeof(SANE_Word)) {
                error = "the scanner's option \"" + name + "\" holds a list of values";
                return SANE_STATUS_INVAL;
            }
            SANE_Word word = 0;
            // parseWord checks the text against the option's type only; choices and ranges are
            // left for the library to enforce.
            if (!parseWord(*option, value, word)) {
                error = "\"" + value + "\" is not a value of \"" + name + "\"";
                return SANE_STATUS_INVAL;
            }
            status = m_api.controlOption(m_handle, index, SANE_ACTION_SET_VALUE, &word, &info);
        }
        // The info flags returned by the library are not read.
        if (status != SANE_STATUS_GOOD)
            error =
                "the scanner refused \"" + name + "\" = \"" + value + "\": " + statusText(status);
        return status;
    }

    int start() override { return m_api.start(m_handle); }

    // Maps the library's frame format. Any other format is reported as unsupported, and parameters
    // is then left untouched, since every field is assigned after the switch.
    int getParameters(ScanParameters &parameters) override
    {
        SANE_Parameters sane{};
        const SANE_Status status = m_api.getParameters(m_handle, &sane);
        if (status != SANE_STATUS_GOOD)
            return status;
        switch (sane.format) {
        case SANE_FRAME_GRAY:
            parameters.frame = ScanFrame::Gray;
            break;
        case SANE_FRAME_RGB:
            parameters.frame = ScanFrame::Rgb;
            break;
        case SANE_FRAME_RED:
            parameters.frame = ScanFrame::Red;
            break;
        case SANE_FRAME_GREEN:
            parameters.frame = ScanFrame::Green;
            break;
        case SANE_FRAME_BLUE:
            parameters.frame = ScanFrame::Blue;
            break;
        default:
            return SANE_STATUS_UNSUPPORTED;
        }
        parameters.lastFrame = sane.last_frame != SANE_FALSE;
        parameters.bytesPerLine = sane.bytes_per_line;
        parameters.pixelsPerLine = sane.pixels_per_line;
        parameters.lines = sane.lines;
        parameters.depth = sane.depth;
        return SANE_STATUS_GOOD;
    }

    // Passes the caller's buffer straight to the library; length is set even when the status is
    // not good.
    int read(std::uint8_t *data, int maxLength, int &length) override
    {
        SANE_Int got = 0;
        const SANE_Status status = m_api.read(m_handle, data, maxLength, &got);
        length = got;
        return status;
    }

    // Without an open device there is no scan to end.
    void cancel() override
    {
        if (m_handle != nullptr)
            m_api.cancel(m_handle);
    }

    std::string statusText(int status) override
    {
        return Text(m_api.strstatus(static_cast<SANE_Status>(status)));
    }

private:
    // Reads option 0 as the count, but only when its descriptor is a single integer word.
    // Otherwise it returns 0, which leaves options() empty and makes findOption fail. A negative
    // count gives 0, and a large one is capped at kListLimit.
    int optionCount()
    {
        if (m_handle == nullptr)
            return 0;
        SANE_Int count = 0;
        const SANE_Option_Descriptor *first = m_api.getOptionDescriptor(m_handle, 0);
        if (first == nullptr || first->type != SANE_TYPE_INT || first->size != sizeof(SANE_Word)
            || m_api.controlOption(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr)
                != SANE_STATUS_GOOD)
            return 0;
        return count < 0 ? 0 : std::min(count, kListLimit);
    }

    int findOption(const std::string &name)
    {
        const int count = optionCount();
        for (int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *option = m_api.getOptionDescriptor(m_handle, i);
            if (option != nullptr && option->name != nullptr && name == option->name)
                return i;
        }
        return 0;
    }

    // Fixed words are 16.16 fixed point: 98304 unfixes to 1.5, and an integer word is returned
    // unchanged.
    static double wordValue(SANE_Value_Type type, SANE_Word word)
    {
        return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
    }

    // Flags accept only yes/true/1 or no/false/0. Fixed values are scaled by 65536 and rounded, so
    // "1.5" gives 98304. Integers must be whole: "300" passes and "300.5" fails. A value outside
    // the 32-bit range fails.
    static bool parseWord(const SANE_Option_Descriptor &option, const std::string &text,
                          SANE_Word &word)
    {
        if (option.type == SANE_TYPE_BOOL) {
            const bool yes = text == "yes" || text == "true" || text == "1";
            const bool no = text == "no" || text == "false" || text == "0";
            word = yes ? SANE_TRUE : SANE_FALSE;
            return yes || no;
        }
        double number = 0;
        if (!ParseNumber(text, number))
            return false;
        const double scaled = option.type == SANE_TYPE_FIXED ? number * 65536.0 : number;
        // Checking the range before lround keeps the rounded value within SANE_Word.
        if (scaled < -2147483648.0 || scaled > 2147483647.0)
            return false;
        word = static_cast<SANE_Word>(std::lround(scaled));
        // word is written even when false is returned; setOption does not use it then.
        return option.type == SANE_TYPE_FIXED || std::floor(number) == number;
    }

    // Builds the program's view of option index: its type, its constraint as choices or a range,
    // and its current value as text.
    ScanOptionInfo describe(int index, const SANE_Option_Descriptor &option)
    {
        ScanOptionInfo info;
        info.name = option.name;
        info.title = Text(option.title);
        info.active = SANE_OPTION_IS_ACTIVE(option.cap);
        info.settable = SANE_OPTION_IS_SETTABLE(option.cap);
        switch (option.type) {
        case SANE_TYPE_BOOL:
            info.type = ScanOptionType::Bool;
            break;
        case SANE_TYPE_FIXED:
            info.type = ScanOptionType::Fixed;
            break;
        case SANE_TYPE_STRING:
            info.type = ScanOptionType::String;
            break;
        case SANE_TYPE_BUTTON:
            info.type = ScanOptionType::Button;
            break;
        default:
            info.type = ScanOptionType::Int;
            break;
        }
        if (option.constraint_type == SANE_CONSTRAINT_STRING_LIST
            && option.constraint.string_list != nullptr) {
            for (int i = 0; i < kListLimit && option.constraint.string_list[i] != nullptr; ++i)
                info.choices.push_back(option.constraint.string_list[i]);
        } else if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST
                   && option.constraint.word_list != nullptr) {
            // The first word of a word list is its length, and the entries follow from index 1.
            // The length is clamped to 0..kListLimit. For an Int option, {3, 75, 150, 300} gives
            // "75", "150" and "300".
            const int count = std::clamp(option.constraint.word_list[0], 0, kListLimit);
            for (int i = 1; i <= count; ++i)
                info.choices.push_back(
                    NumberText(wordValue(option.type, option.constraint.word_list[i])));
        } else if (option.constraint_type == SANE_CONSTRAINT_RANGE
                   && option.constraint.range != nullptr) {
            info.hasRange = true;
            info.minimum = wordValue(option.type, option.constraint.range->min);
            info.maximum = wordValue(option.type, option.constraint.range->max);
            // A quant of 0 means any value in the range, which is what step 0 means to the
            // program.
            info.step = wordValue(option.type, option.constraint.range->quant);
        }
        // Inactive options and buttons have no value to read, so value stays empty.
        if (!info.active || option.type == SANE_TYPE_BUTTON)
            return info;
        if (option.type == SANE_TYPE_STRING && option.size > 0) {
            // One byte beyond the option's size keeps the text terminated even when the library
            // fills all size bytes.
            std::vector<char> text(static_cast<std::size_t>(option.size) + 1, '\0');
            if (m_api.controlOption(m_handle, index, SANE_ACTION_GET_VALUE, text.data(), nullptr)
                == SANE_STATUS_GOOD)
                info.value = text.data();
        } else if (option.type != SANE_TYPE_STRING && option.size == sizeof(SANE_Word)) {
            SANE_Word word = 0;
            if (m_api.controlOption(m_handle, index, SANE_ACTION_GET_VALUE, &word, nullptr)
                == SANE_STATUS_GOOD) {
                // Flags read back as "yes" or "no", the form parseWord accepts when the value is
                // set again.
                info.value = option.type == SANE_TYPE_BOOL
                    ? (word ? "yes" : "no")
                    : NumberText(wordValue(option.type, word));
            }
        }
        return info;
    }

    void *m_library;
    SaneApi m_api;
    SANE_Handle m_handle = nullptr;
    bool m_initialised = false;
};

// Looks up one symbol. Only the first missing name is recorded in error, and the && chain in
// LoadSaneBackend stops trying at that first failure.
template<typename Function>
bool Bind(void *library, const char *name, Function &function, std::string &error)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr && error.empty())
        error = std::string("the scanner library has no function ") + name;
    return function != nullptr;
}

} // namespace

std::unique_ptr<ScanBackend> LoadSaneBackend(const std::string &library, std::string &error)
{
    error.clear();
    // Once loaded the library stays mapped: a backend may leave a thread or memory behind after
    // sane_exit, which must not point into unmapped code.
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char *reason = dlerror();
        error = "the scanner library " + library + " (SANE) could not be loaded"
            + (reason != nullptr ? std::string(": ") + reason : std::string());
        return nullptr;
    }
    SaneApi api;
    // Each function is bound in turn, and the chain stops at the first one missing, so error names
    // that one.
    const bool bound = Bind(handle, "sane_init", api.init, error)
        && Bind(handle, "sane_exit", api.exit, error)
        && Bind(handle, "sane_get_devices", api.getDevices, error)
        && Bind(handle, "sane_open", api.open, error)
        && Bind(handle, "sane_close", api.close, error)
        && Bind(handle, "sane_get_option_descriptor", api.getOptionDescriptor, error)
        && Bind(handle, "sane_control_option", api.controlOption, error)
        && Bind(handle, "sane_start", api.start, error)
        && Bind(handle, "sane_get_parameters", api.getParameters, error)
        && Bind(handle, "sane_read", api.read, error)
        && Bind(handle, "sane_cancel", api.cancel, error)
        && Bind(handle, "sane_strstatus", api.strstatus, error);
    if (!bound) {
        // The handle is released on failure; because of RTLD_NODELETE, the library itself stays
        // mapped.
        dlclose(handle);
        return nullptr;
    }
    return std::make_unique<SaneBackend>(handle, api);
}

} // namespace vmk
