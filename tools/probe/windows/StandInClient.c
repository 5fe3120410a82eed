/* zelto-probe for Windows: the stand-in game client as a Windows program. Installed in a
 * client folder as Game.exe or Quorra3D.exe and started by the launcher (on Linux through
 * Wine), it records what the real client gets from the system and writes it as one JSON
 * object: the command line as the process got it and as CommandLineToArgvW splits it, its
 * current folder and its own path, the ANSI and OEM code pages, the raw bytes of the
 * environment file where its kind reads it, and whether the Chinese fonts a client asks for
 * resolve to a font with Chinese glyphs. `zelto-probe --decode` deciphers the report with
 * the launcher's own readers.
 *
 * Plain Win32 and C: it must run wherever the real client runs, with no runtime beside it. */
#include <windows.h>
#include <shellapi.h>

#include <stdlib.h>
#include <string.h>

#define MAX_ENVIRONMENT_FILE (1 << 20) /* the readers refuse anything larger */
#define PATH_CHARS 32768

/* A growing UTF-8 text. An allocation failure ends the program: there is no report to save. */
typedef struct {
    char *data;
    size_t size;
    size_t capacity;
} Text;

static void Append(Text *text, const char *bytes, size_t count)
{
    if (text->size + count + 1 > text->capacity) {
        size_t capacity = text->capacity ? text->capacity : 4096;
        while (text->size + count + 1 > capacity)
            capacity *= 2;
        text->data = (char *)realloc(text->data, capacity);
        if (!text->data)
            ExitProcess(3);
        text->capacity = capacity;
    }
    memcpy(text->data + text->size, bytes, count);
    text->size += count;
    text->data[text->size] = 0;
}

static void AppendText(Text *text, const char *zero) { Append(text, zero, strlen(zero)); }

static void AppendNumber(Text *text, unsigned long value)
{
    char digits[16];
    int at = sizeof digits;
    do {
        digits[--at] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    Append(text, digits + at, sizeof digits - at);
}

/* A JSON string of UTF-16 text, every character as itself except the mandatory escapes. */
static void AppendString(Text *text, const WCHAR *wide)
{
    static const char hex[] = "0123456789abcdef";
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
    char *utf8 = (char *)malloc(length > 0 ? length : 1);
    if (!utf8)
        ExitProcess(3);
    if (length <= 0 || !WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, length, NULL, NULL))
        utf8[0] = 0;
    AppendText(text, "\"");
    for (const unsigned char *c = (const unsigned char *)utf8; *c; ++c) {
        if (*c == '"' || *c == '\\') {
            char escaped[2] = { '\\', (char)*c };
            Append(text, escaped, 2);
        } else if (*c < 0x20) {
            char escaped[6] = { '\\', 'u', '0', '0', hex[*c >> 4], hex[*c & 15] };
            Append(text, escaped, 6);
        } else {
            Append(text, (const char *)c, 1);
        }
    }
    AppendText(text, "\"");
    free(utf8);
}

static void AppendKey(Text *text, const char *key)
{
    AppendText(text, text->size > 1 ? ",\n  \"" : "\n  \"");
    AppendText(text, key);
    AppendText(text, "\": ");
}

static void AppendBase64(Text *text, const unsigned char *bytes, size_t count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    AppendText(text, "\"");
    for (size_t i = 0; i < count; i += 3) {
        const unsigned long group = (unsigned long)bytes[i] << 16 | (i + 1 < count ? (unsigned long)bytes[i + 1] << 8 : 0)
            | (i + 2 < count ? bytes[i + 2] : 0);
        char quad[4] = { alphabet[group >> 18 & 63], alphabet[group >> 12 & 63],
                         i + 1 < count ? alphabet[group >> 6 & 63] : '=', i + 2 < count ? alphabet[group & 63] : '=' };
        Append(text, quad, 4);
    }
    AppendText(text, "\"");
}

/* Wine's own path conversions, present only when the program runs under Wine. */
typedef char *(CDECL *UnixFileNameFunction)(const WCHAR *);
typedef WCHAR *(CDECL *DosFileNameFunction)(const char *);

typedef void (*AnyFunction)(void);

static AnyFunction WineFunction(const char *name)
{
    /* A cast through the function type without parameters, which matches any. */
    return (AnyFunction)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

/* "unixKey": the path as the Linux side names it, when running under Wine. */
static void AppendUnixPath(Text *text, const char *key, const WCHAR *path)
{
    UnixFileNameFunction toUnix = (UnixFileNameFunction)WineFunction("wine_get_unix_file_name");
    char *unix = toUnix ? toUnix(path) : NULL;
    if (!unix)
        return;
    const int length = MultiByteToWideChar(CP_UTF8, 0, unix, -1, NULL, 0);
    WCHAR *wide = (WCHAR *)malloc(sizeof(WCHAR) * (length > 0 ? length : 1));
    if (wide && length > 0 && MultiByteToWideChar(CP_UTF8, 0, unix, -1, wide, length)) {
        AppendKey(text, key);
        AppendString(text, wide);
    }
    free(wide);
    HeapFree(GetProcessHeap(), 0, unix);
}

static void AppendPath(Text *text, const char *key, const char *unixKey, const WCHAR *path)
{
    AppendKey(text, key);
    AppendString(text, path);
    AppendUnixPath(text, unixKey, path);
}

static void AppendCommandLine(Text *text)
{
    const WCHAR *commandLine = GetCommandLineW();
    AppendKey(text, "commandLine");
    AppendString(text, commandLine);
    int count = 0;
    WCHAR **arguments = CommandLineToArgvW(commandLine, &count);
    AppendKey(text, "argv");
    AppendText(text, "[");
    for (int i = 0; arguments && i < count; ++i) {
        if (i)
            AppendText(text, ", ");
        AppendString(text, arguments[i]);
    }
    AppendText(text, "]");
    LocalFree(arguments);
}

static int IsQuorra3D(const WCHAR *modulePath)
{
    const WCHAR *name = modulePath;
    for (const WCHAR *c = modulePath; *c; ++c)
        if (*c == L'\\' || *c == L'/')
            name = c + 1;
    return lstrcmpiW(name, L"Quorra3D.exe") == 0;
}

/* The environment file lies in the client's own folder (the cocos client) or in its
 * StreamingAssets folder (the Quorra3D client), as the launcher writes it. */
static void AppendEnvironmentFile(Text *text, const WCHAR *modulePath)
{
    static WCHAR path[PATH_CHARS];
    lstrcpynW(path, modulePath, PATH_CHARS);
    WCHAR *separator = wcsrchr(path, L'\\');
    if (separator)
        separator[1] = 0;
    const WCHAR *relative = IsQuorra3D(modulePath) ? L"Quorra3D_Data\\StreamingAssets\\env.json" : L"env.json";
    if (lstrlenW(path) + lstrlenW(relative) < PATH_CHARS)
        lstrcatW(path, relative);
    AppendPath(text, "environmentFile", "unixEnvironmentFile", path);

    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        AppendKey(text, "environmentReadError");
        AppendNumber(text, GetLastError());
        return;
    }
    /* One byte over the limit, so that the readers see a file too large as such. */
    unsigned char *bytes = (unsigned char *)malloc(MAX_ENVIRONMENT_FILE + 1);
    DWORD total = 0;
    DWORD got = 0;
    while (bytes && total < MAX_ENVIRONMENT_FILE + 1
           && ReadFile(file, bytes + total, MAX_ENVIRONMENT_FILE + 1 - total, &got, NULL) && got > 0)
        total += got;
    CloseHandle(file);
    AppendKey(text, "environmentBytes");
    AppendBase64(text, bytes, bytes ? total : 0);
    free(bytes);
}

/* What a client asking for this face by name gets: the face the font mapper chose and
 * whether it has glyphs for Chinese text. */
static void AppendFont(Text *text, HDC dc, const WCHAR *name)
{
    static const WCHAR chinese[] = L"\x4e2d\x6587\x6e38\x620f"; /* 中文游戏 */
    LOGFONTW wanted;
    memset(&wanted, 0, sizeof wanted);
    wanted.lfHeight = -16;
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, name, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ previous = SelectObject(dc, font);
    /* The face of the font file the mapper chose: a replaced name keeps the asked-for name
     * as the text face. A bitmap font has no outline metrics and only its text face. */
    WCHAR face[LF_FACESIZE] = { 0 };
    GetTextFaceW(dc, LF_FACESIZE, face);
    const UINT metricsSize = GetOutlineTextMetricsW(dc, 0, NULL);
    OUTLINETEXTMETRICW *metrics = metricsSize ? (OUTLINETEXTMETRICW *)malloc(metricsSize) : NULL;
    if (metrics && GetOutlineTextMetricsW(dc, metricsSize, metrics))
        lstrcpynW(face, (const WCHAR *)((const char *)metrics + (size_t)metrics->otmpFaceName), LF_FACESIZE);
    free(metrics);
    WORD glyphs[4] = { 0 };
    const DWORD mapped = GetGlyphIndicesW(dc, chinese, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    int cjk = mapped == 4;
    for (int i = 0; i < 4; ++i)
        cjk = cjk && glyphs[i] != 0xFFFF;
    SelectObject(dc, previous);
    DeleteObject(font);

    AppendText(text, "{\"name\": ");
    AppendString(text, name);
    AppendText(text, ", \"face\": ");
    AppendString(text, face);
    AppendText(text, cjk ? ", \"cjkGlyphs\": true}" : ", \"cjkGlyphs\": false}");
}

static void AppendFonts(Text *text)
{
    static const WCHAR *const names[] = { L"SimSun", L"\x5b8b\x4f53", L"Microsoft YaHei", L"\x5fae\x8f6f\x96c5\x9ed1" };
    HDC dc = CreateCompatibleDC(NULL);
    AppendKey(text, "fonts");
    AppendText(text, "[");
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (i)
            AppendText(text, ", ");
        AppendFont(text, dc, names[i]);
    }
    AppendText(text, "]");
    DeleteDC(dc);
}

/* ZELTO_PROBE_OUT (a Linux path is taken through Wine's drive mapping), else the program's
 * own path followed by ".probe.json". */
static WCHAR *OutputPath(const WCHAR *modulePath)
{
    static WCHAR chosen[PATH_CHARS];
    const DWORD length = GetEnvironmentVariableW(L"ZELTO_PROBE_OUT", chosen, PATH_CHARS);
    if (length == 0 || length >= PATH_CHARS) {
        lstrcpynW(chosen, modulePath, PATH_CHARS - 12);
        lstrcatW(chosen, L".probe.json");
        return chosen;
    }
    DosFileNameFunction toDos = (DosFileNameFunction)WineFunction("wine_get_dos_file_name");
    if (chosen[0] != L'/' || !toDos)
        return chosen;
    char unix[PATH_CHARS * 3];
    if (!WideCharToMultiByte(CP_UTF8, 0, chosen, -1, unix, sizeof unix, NULL, NULL))
        return chosen;
    WCHAR *dos = toDos(unix);
    if (dos) {
        lstrcpynW(chosen, dos, PATH_CHARS);
        HeapFree(GetProcessHeap(), 0, dos);
    }
    return chosen;
}

/* Whole or not at all: the report is written beside its place and then moved there. */
static int WriteReport(const WCHAR *path, const Text *text)
{
    static WCHAR part[PATH_CHARS + 8];
    lstrcpynW(part, path, PATH_CHARS);
    lstrcatW(part, L".part");
    HANDLE file = CreateFileW(part, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text->data, (DWORD)text->size, &written, NULL) && written == text->size;
    CloseHandle(file);
    return ok && MoveFileExW(part, path, MOVEFILE_REPLACE_EXISTING);
}

/* ZELTO_PROBE_EXIT, as the Linux stand-in takes it; 2 for a value that is not a number. */
static int ExitStatus(void)
{
    WCHAR chosen[16];
    const DWORD length = GetEnvironmentVariableW(L"ZELTO_PROBE_EXIT", chosen, 16);
    if (length == 0)
        return 0;
    if (length >= 16)
        return 2;
    int status = 0;
    for (const WCHAR *c = chosen; *c; ++c) {
        if (*c < L'0' || *c > L'9')
            return 2;
        status = status * 10 + (*c - L'0');
    }
    return status;
}

int main(void)
{
    static WCHAR modulePath[PATH_CHARS];
    static WCHAR currentFolder[PATH_CHARS];
    GetModuleFileNameW(NULL, modulePath, PATH_CHARS);
    GetCurrentDirectoryW(PATH_CHARS, currentFolder);

    Text text = { 0 };
    AppendText(&text, "{");
    AppendKey(&text, "standIn");
    AppendText(&text, "\"zelto-probe for Windows\"");
    AppendKey(&text, "bits");
    AppendNumber(&text, sizeof(void *) * 8);
    AppendCommandLine(&text);
    AppendPath(&text, "currentDirectory", "unixCurrentDirectory", currentFolder);
    AppendPath(&text, "modulePath", "unixModulePath", modulePath);
    AppendKey(&text, "ansiCodePage");
    AppendNumber(&text, GetACP());
    AppendKey(&text, "oemCodePage");
    AppendNumber(&text, GetOEMCP());
    AppendEnvironmentFile(&text, modulePath);
    AppendFonts(&text);
    AppendText(&text, "\n}\n");

    if (!WriteReport(OutputPath(modulePath), &text))
        return 1;
    return ExitStatus();
}
