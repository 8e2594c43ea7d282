/*
 * Supplies the dialog's user-interface texts in English, German and Japanese from one fixed table,
 * indexed by text id. GetText first lets ResolveLanguage reduce the requested language to one of
 * the three supported ones. An explicit language is used as given, and 0 falls back to the
 * machine's default LCID. GetText then returns the matching column of the row at that id, or an
 * empty string for an id past the table. The returned texts are string literals with static
 * storage, so callers may keep the pointers. Some texts are printf-style patterns whose %s and %d
 * slots the caller fills.
 */
#include "ui/TextTable.h"

#include "platform/WinTypes.h"

namespace zv {
namespace {

// One row per text id. A row's position in kTexts is its id, and GetText indexes directly, so a
// row may not be moved or removed without renumbering the ids.
struct Entry {
  // English is also the text for every language that is neither German nor Japanese.
  const wchar_t* english;
  // Placeholders must match the English pattern in number, order and kind, because callers format
  // whichever column is returned with the same arguments.
  const wchar_t* german;
  const wchar_t* japanese;
};

// Characters outside ASCII are written as \u escapes, so every compiler
// produces the same UTF-16 text whatever it takes the source encoding for;
// each Japanese text is repeated readably in the comment above it. Entries
// 14 and 55 end in a blank; 15 holds a tab in English.
constexpr Entry kTexts[kTextCount] = {
    /*  0 */ {L"A more up-to-date program version is available. Would you like to install it now?\n"
              L"Please close all programs before starting the installation!",
              L"Eine aktuellere Programmversion ist verf\u00FCgbar. M\u00F6chten Sie diese jetzt "
              L"installieren?\nBitte schlie\u00DFen Sie alle Programme vor dem Ausf\u00FChren der "
              L"Installation!",
              // 新しいバージョンのプログラムが利用可能です。今すぐインストールしますか？\n
              // インストールを開始する前に、すべてのプログラムを終了してください。
              L"\u65B0\u3057\u3044\u30D0\u30FC\u30B8\u30E7\u30F3\u306E\u30D7\u30ED\u30B0\u30E9"
              L"\u30E0\u304C\u5229\u7528\u53EF\u80FD\u3067\u3059\u3002\u4ECA\u3059\u3050\u30A4"
              L"\u30F3\u30B9\u30C8\u30FC\u30EB\u3057\u307E\u3059\u304B\uFF1F\n\u30A4\u30F3\u30B9"
              L"\u30C8\u30FC\u30EB\u3092\u958B\u59CB\u3059\u308B\u524D\u306B\u3001\u3059\u3079"
              L"\u3066\u306E\u30D7\u30ED\u30B0\u30E9\u30E0\u3092\u7D42\u4E86\u3057\u3066\u304F"
              L"\u3060\u3055\u3044\u3002"},
    /*  1 */ {L"You already have the most recent version.",
              L"Es wird keine Aktualisierung ben\u00F6tigt, die aktuellste Version ist bereits "
              L"installiert.",
              // 最新のバージョンがすでにインストールされています。
              L"\u6700\u65B0\u306E\u30D0\u30FC\u30B8\u30E7\u30F3\u304C\u3059\u3067\u306B\u30A4"
              L"\u30F3\u30B9\u30C8\u30FC\u30EB\u3055\u308C\u3066\u3044\u307E\u3059\u3002"},
    /*  2 */ {L"The installation is currently not availible.",
              L"Die Installation steht zur Zeit leider nicht zur verf\u00FCgung.",
              // 現在、インストールはご利用いただけません。
              L"\u73FE\u5728\u3001\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u306F\u3054\u5229\u7528"
              L"\u3044\u305F\u3060\u3051\u307E\u305B\u3093\u3002"},
    /*  3 */ {L"Failed to delete cache directory!",
              L"Das tempor\u00E4re Verzeichnis konnte nicht gel\u00F6scht werden!",
              // キャッシュ ディレクトリを削除できませんでした。
              L"\u30AD\u30E3\u30C3\u30B7\u30E5 \u30C7\u30A3\u30EC\u30AF\u30C8\u30EA\u3092\u524A"
              L"\u9664\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002"},
    /*  4 */ {L"OK",
              L"OK",
              L"OK"},
    /*  5 */ {L"Install",
              L"Installieren",
              // インストール
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB"},
    /*  6 */ {L"Not now",
              L"Jetzt nicht",
              // 後で
              L"\u5F8C\u3067"},
    /*  7 */ {L"Don\u2019t notify me about this update again.",
              L"Diese Aktualisierung nicht mehr anzeigen.",
              // この更新について今後は通知しない
              L"\u3053\u306E\u66F4\u65B0\u306B\u3064\u3044\u3066\u4ECA\u5F8C\u306F\u901A\u77E5"
              L"\u3057\u306A\u3044"},
    /*  8 */ {L"Update in progress...",
              L"F\u00FChre Aktualisierung durch...",
              // 更新しています...
              L"\u66F4\u65B0\u3057\u3066\u3044\u307E\u3059..."},
    /*  9 */ {L"Prepare installation...",
              L"Bereite Installation vor...",
              // インストールを準備しています...
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3092\u6E96\u5099\u3057\u3066\u3044\u307E"
              L"\u3059..."},
    /* 10 */ {L"Update installed successfully!",
              L"Die Aktualisierung war erfolgreich!",
              // 更新は正常にインストールされました。
              L"\u66F4\u65B0\u306F\u6B63\u5E38\u306B\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3055"
              L"\u308C\u307E\u3057\u305F\u3002"},
    /* 11 */ {L"Program installed successfully!",
              L"Die Installation war erfolgreich!",
              // プログラムは正常にインストールされました。
              L"\u30D7\u30ED\u30B0\u30E9\u30E0\u306F\u6B63\u5E38\u306B\u30A4\u30F3\u30B9\u30C8"
              L"\u30FC\u30EB\u3055\u308C\u307E\u3057\u305F\u3002"},
    /* 12 */ {L"Update has failed to complete!",
              L"Die Aktualisierung ist fehlgeschlagen!",
              // 更新を完了できませんでした。
              L"\u66F4\u65B0\u3092\u5B8C\u4E86\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F"
              L"\u3002"},
    /* 13 */ {L"Program installation has failed!",
              L"Die Installation ist fehlgeschlagen!",
              // プログラムのインストールに失敗しました。
              L"\u30D7\u30ED\u30B0\u30E9\u30E0\u306E\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u306B"
              L"\u5931\u6557\u3057\u307E\u3057\u305F\u3002"},
    /* 14 */ {L"Connecting to server... ",
              L"Verbinde mit dem Server... ",
              // サーバーに接続しています... 
              L"\u30B5\u30FC\u30D0\u30FC\u306B\u63A5\u7D9A\u3057\u3066\u3044\u307E\u3059... "},
    /* 15 */ {L"Deleting\tcache directory...",
              L"L\u00F6sche tempor\u00E4res Verzeichnis...",
              // キャッシュ ディレクトリを削除しています...
              L"\u30AD\u30E3\u30C3\u30B7\u30E5 \u30C7\u30A3\u30EC\u30AF\u30C8\u30EA\u3092\u524A"
              L"\u9664\u3057\u3066\u3044\u307E\u3059..."},
    /* 16 */ {L"Downloading file \"%s\"...",
              L"Herunterladen der Datei \"%s\"...",
              // ファイル「%s」をダウンロードしています...
              L"\u30D5\u30A1\u30A4\u30EB\u300C%s\u300D\u3092\u30C0\u30A6\u30F3\u30ED\u30FC\u30C9"
              L"\u3057\u3066\u3044\u307E\u3059..."},
    /* 17 */ {L"Downloading file \"%s\" succeeded",
              L"Datei \"%s\" wurde erfolgreich heruntergeladen",
              // ファイル「%s」のダウンロードが完了しました
              L"\u30D5\u30A1\u30A4\u30EB\u300C%s\u300D\u306E\u30C0\u30A6\u30F3\u30ED\u30FC\u30C9"
              L"\u304C\u5B8C\u4E86\u3057\u307E\u3057\u305F"},
    /* 18 */ {L"Downloading \"%s\" has failed!",
              L"Datei \"%s\" konnte nicht erfolgreich heruntergeladen werde!",
              // 「%s」のダウンロードに失敗しました。
              L"\u300C%s\u300D\u306E\u30C0\u30A6\u30F3\u30ED\u30FC\u30C9\u306B\u5931\u6557\u3057"
              L"\u307E\u3057\u305F\u3002"},
    /* 19 */ {L"Starting installation...",
              L"Starte Installation...",
              // インストールを開始しています...
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3092\u958B\u59CB\u3057\u3066\u3044\u307E"
              L"\u3059..."},
    /* 20 */ {L"Copying new files...",
              L"Kopiere neue Dateien...",
              // 新しいファイルをコピーしています...
              L"\u65B0\u3057\u3044\u30D5\u30A1\u30A4\u30EB\u3092\u30B3\u30D4\u30FC\u3057\u3066"
              L"\u3044\u307E\u3059..."},
    /* 21 */ {L"Updating \"Zarvo Solvane\"...",
              L"Aktualisiere \"Zarvo Solvane\"...",
              // 「ザルボ・ソルバネ」を更新しています...
              L"\u300C\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u300D\u3092\u66F4\u65B0"
              L"\u3057\u3066\u3044\u307E\u3059..."},
    /* 22 */ {L"%s / %s",
              L"%s / %s",
              L"%s / %s"},
    /* 23 */ {L"Product:",
              L"Produkt:",
              // 製品：
              L"\u88FD\u54C1\uFF1A"},
    /* 24 */ {L"Your version:",
              L"Ihre Version:",
              // お使いのバージョン：
              L"\u304A\u4F7F\u3044\u306E\u30D0\u30FC\u30B8\u30E7\u30F3\uFF1A"},
    /* 25 */ {L"Available version:",
              L"Verf\u00FCgbare Version:",
              // 利用可能なバージョン：
              L"\u5229\u7528\u53EF\u80FD\u306A\u30D0\u30FC\u30B8\u30E7\u30F3\uFF1A"},
    /* 26 */ {L"End Zarvo Solvane",
              L"Zarvo Solvane beenden",
              // ザルボ・ソルバネの終了
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u306E\u7D42\u4E86"},
    /* 27 */ {L"Do you really want to end Zarvo Solvane?",
              L"Wollen Sie Zarvo Solvane wirklich beenden?",
              // ザルボ・ソルバネを終了しますか？
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u3092\u7D42\u4E86\u3057\u307E"
              L"\u3059\u304B\uFF1F"},
    /* 28 */ {L"cancel installation",
              L"Installation abbrechen",
              // インストールのキャンセル
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u306E\u30AD\u30E3\u30F3\u30BB\u30EB"},
    /* 29 */ {L"Are you sure you want to cancel the installation?",
              L"Sind Sie sicher, dass Sie die Installation abbrechen wollen?",
              // インストールをキャンセルしてもよろしいですか？
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3092\u30AD\u30E3\u30F3\u30BB\u30EB\u3057"
              L"\u3066\u3082\u3088\u308D\u3057\u3044\u3067\u3059\u304B\uFF1F"},
    /* 30 */ {L"Server is temporarily unavailable during maintenance.",
              L"Server aufgrund von Wartungsarbeiten zeitweise nicht verf\u00FCgbar.",
              // メンテナンス中のため、サーバーは一時的にご利用いただけません。
              L"\u30E1\u30F3\u30C6\u30CA\u30F3\u30B9\u4E2D\u306E\u305F\u3081\u3001\u30B5\u30FC"
              L"\u30D0\u30FC\u306F\u4E00\u6642\u7684\u306B\u3054\u5229\u7528\u3044\u305F\u3060"
              L"\u3051\u307E\u305B\u3093\u3002"},
    /* 31 */ {L"Cannot connect to server!",
              L"Konnte keine Verbindung zum Server aufbauen!",
              // サーバーに接続できません。
              L"\u30B5\u30FC\u30D0\u30FC\u306B\u63A5\u7D9A\u3067\u304D\u307E\u305B\u3093\u3002"},
    /* 32 */ {L"Abort",
              L"Abbrechen",
              // 中止
              L"\u4E2D\u6B62"},
    /* 33 */ {L"Version:",
              L"Version:",
              // バージョン：
              L"\u30D0\u30FC\u30B8\u30E7\u30F3\uFF1A"},
    /* 34 */ {L"Close",
              L"Schlie\u00DFen",
              // 閉じる
              L"\u9589\u3058\u308B"},
    /* 35 */ {L"Professional",
              L"Professional",
              L"Professional"},
    /* 36 */ {L"Premium",
              L"Premium",
              L"Premium"},
    /* 37 */ {L"Standard",
              L"Standard",
              L"Standard"},
    /* 38 */ {L"Ultimate",
              L"Ultimate",
              L"Ultimate"},
    /* 39 */ {L"Home",
              L"Home",
              L"Home"},
    /* 40 */ {L"Edition",
              L"Edition",
              L"Edition"},
    /* 41 */ {L"Plus",
              L"Plus",
              L"Plus"},
    /* 42 */ {L"Business",
              L"Business",
              L"Business"},
    /* 43 */ {L"Show changes in the new version",
              L"\u00C4nderungen in der neuen Version anzeigen",
              // 新しいバージョンの変更点を表示
              L"\u65B0\u3057\u3044\u30D0\u30FC\u30B8\u30E7\u30F3\u306E\u5909\u66F4\u70B9\u3092"
              L"\u8868\u793A"},
    /* 44 */ {L"Important hint:",
              L"Wichtiger Hinweis:",
              // 重要なお知らせ：
              L"\u91CD\u8981\u306A\u304A\u77E5\u3089\u305B\uFF1A"},
    /* 45 */ {L"There is also a product upgrade available.\nThis may be subject to a fee.",
              L"Es ist au\u00DFerdem ein Produktupgrade verf\u00FCgbar.\nDieses kann f\u00FCr Sie "
              L"kostenpflichtig sein.",
              // 製品のアップグレードも利用可能です。\nアップグレードは有料の場合があります。
              L"\u88FD\u54C1\u306E\u30A2\u30C3\u30D7\u30B0\u30EC\u30FC\u30C9\u3082\u5229\u7528"
              L"\u53EF\u80FD\u3067\u3059\u3002\n\u30A2\u30C3\u30D7\u30B0\u30EC\u30FC\u30C9\u306F"
              L"\u6709\u6599\u306E\u5834\u5408\u304C\u3042\u308A\u307E\u3059\u3002"},
    /* 46 */ {L"More information about the upgrade",
              L"Mehr Informationen zum Upgrade anzeigen",
              // アップグレードの詳細情報
              L"\u30A2\u30C3\u30D7\u30B0\u30EC\u30FC\u30C9\u306E\u8A73\u7D30\u60C5\u5831"},
    /* 47 */ {L"Prepare update check ...",
              L"Bereite Updatecheck vor ...",
              // 更新の確認を準備しています...
              L"\u66F4\u65B0\u306E\u78BA\u8A8D\u3092\u6E96\u5099\u3057\u3066\u3044\u307E\u3059..."},
    /* 48 */ {L"Zarvo Solvane has encountered an error. Please contact the support.",
              L"Zarvo Solvane hat einen Fehler festgestellt, bitte kontaktieren Sie unseren "
              L"Kundenservice.",
              // ザルボ・ソルバネでエラーが発生しました。サポートにお問い合わせください。
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u3067\u30A8\u30E9\u30FC\u304C"
              L"\u767A\u751F\u3057\u307E\u3057\u305F\u3002\u30B5\u30DD\u30FC\u30C8\u306B\u304A"
              L"\u554F\u3044\u5408\u308F\u305B\u304F\u3060\u3055\u3044\u3002"},
    /* 49 */ {L"Please use the 64 bit application.",
              L"Bitte benutzen Sie die 64 Bit Version.",
              // 64 ビット版のアプリケーションをご使用ください。
              L"64 \u30D3\u30C3\u30C8\u7248\u306E\u30A2\u30D7\u30EA\u30B1\u30FC\u30B7\u30E7\u30F3"
              L"\u3092\u3054\u4F7F\u7528\u304F\u3060\u3055\u3044\u3002"},
    /* 50 */ {L"Zarvo Solvane",
              L"Zarvo Solvane",
              // ザルボ・ソルバネ
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD"},
    /* 51 */ {L"Another Zarvo Solvane session is active. Do you want to end this active session "
              L"automatically?",
              L"Es l\u00E4uft bereits eine Instance des Zarvo Solvane. Soll diese geschlossen "
              L"werden?",
              // ザルボ・ソルバネの別のセッションが実行中です。
              // 実行中のセッションを自動的に終了しますか？
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u306E\u5225\u306E\u30BB\u30C3"
              L"\u30B7\u30E7\u30F3\u304C\u5B9F\u884C\u4E2D\u3067\u3059\u3002\u5B9F\u884C\u4E2D"
              L"\u306E\u30BB\u30C3\u30B7\u30E7\u30F3\u3092\u81EA\u52D5\u7684\u306B\u7D42\u4E86"
              L"\u3057\u307E\u3059\u304B\uFF1F"},
    /* 52 */ {L"An other instance of the Zarvo Solvane is still running.",
              L"Es l\u00E4uft bereits eine Instance des Zarvo Solvane.",
              // ザルボ・ソルバネの別のインスタンスがまだ実行中です。
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD\u306E\u5225\u306E\u30A4\u30F3"
              L"\u30B9\u30BF\u30F3\u30B9\u304C\u307E\u3060\u5B9F\u884C\u4E2D\u3067\u3059\u3002"},
    /* 53 */ {L"Connection to server failed. Please check your internet connection.",
              L"Es konnte keine Verbindung zum Server aufgebaut werden. Bitte \u00FCberpr\u00FCfen "
              L"Sie ihre Internetverbindung.",
              // サーバーに接続できませんでした。インターネット接続を確認してください。
              L"\u30B5\u30FC\u30D0\u30FC\u306B\u63A5\u7D9A\u3067\u304D\u307E\u305B\u3093\u3067"
              L"\u3057\u305F\u3002\u30A4\u30F3\u30BF\u30FC\u30CD\u30C3\u30C8\u63A5\u7D9A\u3092"
              L"\u78BA\u8A8D\u3057\u3066\u304F\u3060\u3055\u3044\u3002"},
    /* 54 */ {L"Continue",
              L"Weiter",
              // 続行
              L"\u7D9A\u884C"},
    /* 55 */ {L"Remind me again later ",
              L"Sp\u00E4ter erneut erinnern",
              // 後でもう一度通知する
              L"\u5F8C\u3067\u3082\u3046\u4E00\u5EA6\u901A\u77E5\u3059\u308B"},
    /* 56 */ {L"An upgrade for your product is available which may attract a fee. Would you like "
              L"to install now?",
              L"Es ist ein m\u00F6glicherweise kostenpflichtiges Upgrade f\u00FCr Ihr Produkt "
              L"verf\u00FCgbar.\nM\u00F6chten Sie es jetzt installieren?",
              // お使いの製品のアップグレードが利用可能です (有料の場合があります)。
              // 今すぐインストールしますか？
              L"\u304A\u4F7F\u3044\u306E\u88FD\u54C1\u306E\u30A2\u30C3\u30D7\u30B0\u30EC\u30FC"
              L"\u30C9\u304C\u5229\u7528\u53EF\u80FD\u3067\u3059 (\u6709\u6599\u306E\u5834\u5408"
              L"\u304C\u3042\u308A\u307E\u3059)\u3002\u4ECA\u3059\u3050\u30A4\u30F3\u30B9\u30C8"
              L"\u30FC\u30EB\u3057\u307E\u3059\u304B\uFF1F"},
    /* 57 */ {L"Do not show this notice again",
              L"Diesen Hinweis nicht mehr anzeigen",
              // 今後このお知らせを表示しない
              L"\u4ECA\u5F8C\u3053\u306E\u304A\u77E5\u3089\u305B\u3092\u8868\u793A\u3057\u306A"
              L"\u3044"},
    /* 58 */ {L"%s - version %d",
              L"%s - Version %d",
              // %s - バージョン %d
              L"%s - \u30D0\u30FC\u30B8\u30E7\u30F3 %d"},
    /* 59 */ {L"Install and replace the current version",
              L"Installieren und aktuelle Version ersetzen",
              // インストールして現在のバージョンを置き換える
              L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3057\u3066\u73FE\u5728\u306E\u30D0\u30FC"
              L"\u30B8\u30E7\u30F3\u3092\u7F6E\u304D\u63DB\u3048\u308B"},
    /* 60 */ {L"Zarvo Solvane",
              L"Zarvo Solvane",
              // ザルボ・ソルバネ
              L"\u30B6\u30EB\u30DC\u30FB\u30BD\u30EB\u30D0\u30CD"},
    /* 61 */ {L"This version of the product does not support your operating system.",
              L"Ihr Betriebssystem wird von dieser Produktversion nicht unterst\u00FCtzt!",
              // この製品バージョンはお使いのオペレーティング システムに対応していません。
              L"\u3053\u306E\u88FD\u54C1\u30D0\u30FC\u30B8\u30E7\u30F3\u306F\u304A\u4F7F\u3044"
              L"\u306E\u30AA\u30DA\u30EC\u30FC\u30C6\u30A3\u30F3\u30B0 \u30B7\u30B9\u30C6\u30E0"
              L"\u306B\u5BFE\u5FDC\u3057\u3066\u3044\u307E\u305B\u3093\u3002"},
    /* 62 */ {L"You can get further information right here.",
              L"Hier erhalten Sie weitere Informationen",
              // 詳しい情報はこちらをご覧ください。
              L"\u8A73\u3057\u3044\u60C5\u5831\u306F\u3053\u3061\u3089\u3092\u3054\u89A7\u304F"
              L"\u3060\u3055\u3044\u3002"},
    /* 63 */ {L"Unknown",
              L"Unbekannt",
              // 不明
              L"\u4E0D\u660E"},
};

}  // namespace

// Only an exact match with the German or Japanese constant selects that language. Every other
// value, including other LCIDs of the same languages, resolves to English.
int32_t ResolveLanguage(int32_t language, platform::Machine& machine) {
  // A language of 0 means "use the machine's default LCID". Both sources are widened to int64_t so
  // the comparisons below use one type.
  const int64_t lcid = language != 0 ? int64_t{language} : int64_t{machine.DefaultLcid()};
  if (lcid == win::kLangGerman) return win::kLangGerman;
  if (lcid == win::kLangJapanese) return win::kLangJapanese;
  // English is the fallback for anything unrecognized.
  return win::kLangEnglish;
}

// Both the id check and the language resolution happen on every call. The machine's default LCID
// is read again each time language is 0.
const wchar_t* GetText(int32_t language, uint32_t id, platform::Machine& machine) {
  // An id of kTextCount or more returns an empty literal instead of indexing past the table.
  if (id >= kTextCount) return L"";
  const Entry& entry = kTexts[id];
  // ResolveLanguage returns only the three constants, so the default branch here serves English.
  switch (ResolveLanguage(language, machine)) {
    case win::kLangGerman: return entry.german;
    case win::kLangJapanese: return entry.japanese;
    default: return entry.english;
  }
}

}  // namespace zv
