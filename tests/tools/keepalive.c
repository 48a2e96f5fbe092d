/* A hidden window that keeps Wine's desktop process alive between test programs, so every test
 * does not pay for a cold start. It ends by itself after an hour or when the Wine session stops. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd, int show)
{
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"HvTestKeepAlive";
    if (!RegisterClassW(&wc))
        return 1;
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 1, 1, NULL, NULL, instance, NULL);
    if (!wnd)
        return 1;
    SetTimer(wnd, 1, 60 * 60 * 1000, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_TIMER)
            break;
        DispatchMessageW(&msg);
    }
    return 0;
}
