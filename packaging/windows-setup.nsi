; The Windows setup: installs both programs, the README, the user guide and the licence for
; the current user (no administrator rights) into %LOCALAPPDATA%\Programs\MarrowgateCircuiteer, adds a
; Start-menu shortcut, offers the window in "Open with" for .trk files (and makes it their
; program where no other owns them), registers the thumbnail handler that shows tracks as
; pictures in Explorer (where no other program's handler does so), and registers an
; uninstaller in Apps & features.
; The uninstaller removes every file and key the setup made; the settings file
; (MarrowgateCircuiteer.ini, written beside the program when it is started from the Start menu
; or a track) and any tracks stay. /S installs and uninstalls silently.
;
; Built by scripts/package.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> windows-setup.nsi
; makensis works in the folder of this script: STAGE and OUTFILE are full names.
; A 64-bit setup: Debian's wine runs no 32-bit programs, and the programs are 64-bit anyway.

Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
; The name holds "setup": Windows would guess an installer and ask for elevation, but the
; manifest this makes asks for none.
!pragma warning disable 9000
SetCompressor /SOLID lzma
; No file times in the setup: two builds of one commit give the same bytes.
SetDateSave off

!ifndef VERSION | STAGE | OUTFILE
  !error "define VERSION, STAGE and OUTFILE"
!endif

!define PRODUCT "MarrowgateCircuiteer"
!define PUBLISHER "the MarrowgateCircuiteer contributors"
!define PROGRAM "marrowgate-circuiteer.exe"
!define PROGID "MarrowgateCircuiteer.Track"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define USER_CHOICE "Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.trk\UserChoice"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; "Default apps": the program's capabilities, and its entry among the registered applications.
!define CAPABILITIES "Software\${PRODUCT}\Capabilities"
!define REGISTERED_APPS "Software\RegisteredApplications"
; The thumbnail handler: its class, kept in one place, the source the DLL is built from.
!searchparse /file "../src/win32/thumbnail/thumbnail_clsid.h" `kThumbnailClsid[] = L"` THUMBNAIL_CLSID `"`
!define THUMBNAIL_DLL "circuiteer-thumbnails.dll"
!define THUMBNAIL_CLASS "${CLASSES}\CLSID\${THUMBNAIL_CLSID}"
; Explorer's key for a type's thumbnail handler: ShellEx\{IID_IThumbnailProvider}.
!define THUMBNAIL_KEY "${CLASSES}\.trk\ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; Installed before: the same folder again.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT licence, ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "../resources/app.ico"
!define MUI_UNICON "../resources/app.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the fallback; otherwise the system's language chooses.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString TrackType ${LANG_ENGLISH} "GeneRally track"
LangString TrackType ${LANG_GERMAN} "GeneRally-Strecke"
LangString ShortcutComment ${LANG_ENGLISH} "Mirror and reverse GeneRally tracks"
LangString ShortcutComment ${LANG_GERMAN} "GeneRally-Strecken spiegeln und umkehren"
LangString OpenVerb ${LANG_ENGLISH} "Open with ${PRODUCT}"
LangString OpenVerb ${LANG_GERMAN} "Mit ${PRODUCT} öffnen"

; SHCNE_ASSOCCHANGED: Explorer reads the changed associations.
!macro AssociationsChanged
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section
  SetOutPath "$INSTDIR" ; also the shortcut's folder to start in
  File "${STAGE}/marrowgate-circuiteer.exe"
  File "${STAGE}/circuiteer.exe"
  File "${STAGE}/${THUMBNAIL_DLL}"
  File "${STAGE}/README.txt"
  File "${STAGE}/USER-GUIDE.txt"
  File "${STAGE}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" \
    "$(ShortcutComment)"

  ; "Open with" for .trk files.
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "$(TrackType)"
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "FriendlyTypeName" "$(TrackType)"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\${PROGRAM}",0'
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell" "" "open"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open" "" "$(OpenVerb)"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegNone HKCU "${CLASSES}\.trk\OpenWithProgids" "${PROGID}"
  ; The program for .trk files only where no other owns them: neither a class of the user or
  ; of the machine nor the user's own choice in Explorer. (The user's class, where there is
  ; one, is the one that counts; read both, as HKCR does not merge them everywhere.)
  ReadRegStr $0 HKCU "${CLASSES}\.trk" ""
  ${If} $0 == ""
    ReadRegStr $0 HKLM "${CLASSES}\.trk" ""
  ${EndIf}
  ReadRegStr $1 HKCU "${USER_CHOICE}" "ProgId"
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    ${If} $1 == ""
    ${OrIf} $1 == "${PROGID}"
      WriteRegStr HKCU "${CLASSES}\.trk" "" "${PROGID}"
    ${EndIf}
  ${EndIf}

  ; Thumbnails of tracks in Explorer, for this user. The handler is ours to register where no
  ; other program's is (of the user or of the machine); an install over ours renews it.
  WriteRegStr HKCU "${THUMBNAIL_CLASS}" "" "${PRODUCT} track thumbnails"
  WriteRegStr HKCU "${THUMBNAIL_CLASS}\InprocServer32" "" "$INSTDIR\${THUMBNAIL_DLL}"
  WriteRegStr HKCU "${THUMBNAIL_CLASS}\InprocServer32" "ThreadingModel" "Apartment"
  ReadRegStr $0 HKCU "${THUMBNAIL_KEY}" ""
  ${If} $0 == ""
    ReadRegStr $0 HKLM "${THUMBNAIL_KEY}" ""
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "${THUMBNAIL_CLSID}"
    WriteRegStr HKCU "${THUMBNAIL_KEY}" "" "${THUMBNAIL_CLSID}"
  ${EndIf}

  ; "Default apps" lists the program with the type it can open.
  WriteRegStr HKCU "${CAPABILITIES}" "ApplicationName" "${PRODUCT}"
  WriteRegStr HKCU "${CAPABILITIES}" "ApplicationDescription" "$(ShortcutComment)"
  WriteRegStr HKCU "${CAPABILITIES}\FileAssociations" ".trk" "${PROGID}"
  WriteRegStr HKCU "${REGISTERED_APPS}" "${PRODUCT}" "${CAPABILITIES}"

  ; Apps & features.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${PROGRAM}",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  !insertmacro AssociationsChanged
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\marrowgate-circuiteer.exe"
  Delete "$INSTDIR\circuiteer.exe"
  Delete "$INSTDIR\${THUMBNAIL_DLL}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\USER-GUIDE.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR" ; stays while the settings file or anything of the user's lies in it
  Delete "${SHORTCUT}"

  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegValue HKCU "${CLASSES}\.trk\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.trk\OpenWithProgids"
  ReadRegStr $0 HKCU "${CLASSES}\.trk" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.trk" ""
  ${EndIf}
  ; The thumbnail handler: its class, and .trk's handler only where it is ours.
  DeleteRegKey HKCU "${THUMBNAIL_CLASS}"
  ReadRegStr $0 HKCU "${THUMBNAIL_KEY}" ""
  ${If} $0 == "${THUMBNAIL_CLSID}"
    DeleteRegValue HKCU "${THUMBNAIL_KEY}" ""
    DeleteRegKey /ifempty HKCU "${THUMBNAIL_KEY}"
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${CLASSES}\.trk\ShellEx"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.trk"
  DeleteRegValue HKCU "${REGISTERED_APPS}" "${PRODUCT}"
  DeleteRegKey HKCU "${CAPABILITIES}"
  DeleteRegKey /ifempty HKCU "Software\${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  !insertmacro AssociationsChanged
SectionEnd
