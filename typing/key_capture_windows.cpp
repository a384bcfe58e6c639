// The Windows capture: Raw Input of every keyboard delivered to a message-only window of our own
// (RIDEV_INPUTSINK, so it arrives whichever window has the focus), the reader's picked out by the
// vendor and product id in its device name. Raw Input cannot hold a keyboard for one program: the
// swipe also types into the focused window, so the console's pending input is dropped afterwards
// and the swipe never reaches the shell.

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "typing/key_capture.h"
#include "typing/raw_input_keys.h"

namespace typing {

namespace {

constexpr const wchar_t* kWindowClass = L"MsrSwipeCapture";
constexpr USHORT kGenericDesktop = 0x01;
constexpr USHORT kKeyboardUsage = 0x06;

class SteadyClock : public CaptureClock {
 public:
  KeyTime Now() override {
    return std::chrono::duration_cast<KeyTime>(std::chrono::steady_clock::now().time_since_epoch());
  }
  bool Wait(int, std::chrono::milliseconds limit) override {
    const DWORD waited = MsgWaitForMultipleObjects(
        0, nullptr, FALSE, static_cast<DWORD>(std::max<long long>(limit.count(), 0)), QS_RAWINPUT);
    return waited == WAIT_OBJECT_0;
  }
};

std::string DeviceName(HANDLE device) {
  UINT length = 0;
  if (GetRawInputDeviceInfoA(device, RIDI_DEVICENAME, nullptr, &length) != 0 || length == 0) {
    return {};
  }
  std::string name(length, '\0');
  if (GetRawInputDeviceInfoA(device, RIDI_DEVICENAME, name.data(), &length) ==
      static_cast<UINT>(-1)) {
    return {};
  }
  name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
  return name;
}

// The reader's keyboards among the system's raw input devices, by name.
std::vector<std::string> ReaderKeyboards(std::uint16_t vendorId, std::uint16_t productId) {
  UINT count = 0;
  std::vector<std::string> names;
  if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0) {
    return names;
  }
  std::vector<RAWINPUTDEVICELIST> devices(count);
  const UINT got = GetRawInputDeviceList(devices.data(), &count, sizeof(RAWINPUTDEVICELIST));
  if (got == static_cast<UINT>(-1)) return names;
  for (UINT at = 0; at < got; ++at) {
    if (devices[at].dwType != RIM_TYPEKEYBOARD) continue;
    std::string name = DeviceName(devices[at].hDevice);
    if (IsReaderKeyboard(name, vendorId, productId)) names.push_back(std::move(name));
  }
  return names;
}

class MessageWindow {
 public:
  MessageWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // a second capture finds it registered
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  }
  ~MessageWindow() {
    if (window_ == nullptr) return;
    RAWINPUTDEVICE device{kGenericDesktop, kKeyboardUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&device, 1, sizeof device);
    DestroyWindow(window_);
  }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

class RawInputCapture : public KeyCapture {
 public:
  CaptureResult Capture(const CaptureRequest& request, CaptureClock& clock) override {
    CaptureResult result;
    const std::vector<std::string> keyboards = ReaderKeyboards(request.vendorId, request.productId);
    if (keyboards.empty()) {
      result.problem = CaptureProblem::NoKeyboard;
      result.node = request.readerPath;
      return result;
    }
    result.node = keyboards.front();
    const MessageWindow window;
    if (window.Get() == nullptr) return Refused(result, "CreateWindowEx");
    RAWINPUTDEVICE device{kGenericDesktop, kKeyboardUsage, RIDEV_INPUTSINK, window.Get()};
    if (!RegisterRawInputDevices(&device, 1, sizeof device)) {
      return Refused(result, "RegisterRawInputDevices");
    }
    if (request.held) request.held(result.node);
    Read(window.Get(), request, clock, result);
    // What the swipe typed into the console waits there for the shell: it goes.
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    return result;
  }

 private:
  static CaptureResult& Refused(CaptureResult& result, const char* call) {
    result.problem = CaptureProblem::System;
    result.call = call;
    result.error = static_cast<int>(GetLastError());
    return result;
  }

  void Read(HWND window, const CaptureRequest& request, CaptureClock& clock,
            CaptureResult& result) {
    PressTracker tracker;
    bool anyKey = false;
    KeyTime lastKey = clock.Now();
    for (;;) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now() - lastKey);
      const std::chrono::milliseconds limit =
          (anyKey ? request.quietPeriod : request.firstKeyWait) - waited;
      if (limit.count() <= 0) break;
      if (!clock.Wait(0, limit)) break;
      MSG message;
      while (PeekMessageW(&message, window, WM_INPUT, WM_INPUT, PM_REMOVE)) {
        std::optional<RawKey> key = KeyOf(reinterpret_cast<HRAWINPUT>(message.lParam), request);
        DefWindowProcW(window, message.message, message.wParam, message.lParam);
        if (!key) continue;
        anyKey = true;
        lastKey = clock.Now();
        const std::optional<RawKeyEvent> event = DecodeRawKey(*key);
        if (!event) continue;
        const KeyTime time = std::chrono::milliseconds(message.time);
        if (auto press = tracker.Key(event->usage, event->down, time)) {
          result.presses.push_back(*press);
        }
      }
    }
    if (!anyKey) result.problem = CaptureProblem::Timeout;
  }

  // The key of a WM_INPUT message when it came from the reader.
  std::optional<RawKey> KeyOf(HRAWINPUT input, const CaptureRequest& request) {
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) ==
            static_cast<UINT>(-1) ||
        raw.header.dwType != RIM_TYPEKEYBOARD) {
      return std::nullopt;
    }
    auto known = fromReader_.find(raw.header.hDevice);
    if (known == fromReader_.end()) {
      known =
          fromReader_
              .emplace(raw.header.hDevice, IsReaderKeyboard(DeviceName(raw.header.hDevice),
                                                            request.vendorId, request.productId))
              .first;
    }
    if (!known->second) return std::nullopt;
    return RawKey{raw.data.keyboard.MakeCode, raw.data.keyboard.Flags, raw.data.keyboard.VKey};
  }

  std::unordered_map<HANDLE, bool> fromReader_;
};

}  // namespace

std::unique_ptr<CaptureClock> SystemCaptureClock() {
  return std::make_unique<SteadyClock>();
}

std::unique_ptr<KeyCapture> MakeKeyCapture() {
  return std::make_unique<RawInputCapture>();
}

}  // namespace typing
