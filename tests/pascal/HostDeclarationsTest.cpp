// The host's function declarations, exactly as it registers them, compile
// unchanged; their registered names come out of the declaration text; a
// script can call them with var parameters of the declared types.
#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace {

// Types that the headings below refer to by name, in one type section that goes to the compiler as
// it stands. The order of the enumeration members fixes their numbers: mbInformation is 0,
// mbConfirmation 1 and mbError 2, and the last test relies on mbError being 2. Both ends of a
// subrange belong to it, so 0..10 has eleven values. A heading that uses a new type needs that
// type added here, or it will not compile.
const char* const HostTypes = R"(type
  TArrayOfString = array of String;
  TArrayOfChar = array of Char;
  TMsgBoxType = (mbInformation, mbConfirmation, mbError, mbCriticalError);
  TShellFolderID = 0..10;
  TSetupMessageID = 0..193;
  TShouldProcessEntryResult = (srNo, srYes, srUnknown);
)";

// Each entry is one complete heading with its closing semicolon. Together they cover the forms the
// declaration parser must take: empty parentheses and none at all, several names sharing one type,
// const, var and by-value parameters in one list, and type names in different case such as String
// and string or Longint and LongInt. CallDLLProc even has a var parameter called Result in a
// function that has a result of its own. The loop in the test below runs over the whole array, so
// a new entry is tested without any other change.
const char* const HostDeclarations[] = {
    "procedure ScriptDlgPageOpen;",
    "procedure ScriptDlgPageSetCaption(const Caption: String);",
    "procedure ScriptDlgPageSetSubCaption1(const SubCaption1: String);",
    "procedure ScriptDlgPageSetSubCaption2(const SubCaption2: String);",
    "procedure ScriptDlgPageShowBackButton(const Show: Boolean);",
    "function InputDir(const AppendDir: String; var Value: String): Boolean;",
    "function InputFile(const Prompt, Filter, DefaultExtension: string; var Value: string): Boolean;",
    "function InputFileArray(const Prompts, Filters, DefaultExtensions: TArrayOfString; var Values: TArrayOfString): Boolean;",
    "function InputQuery(const Prompt: String; var Value: String): Boolean;",
    "function InputQueryArray(const Prompts: TArrayOfString; var Values: TArrayOfString): Boolean;",
    "function InputQueryArrayEx(const Prompts: TArrayOfString; const PasswordChars: TArrayOfChar; var Values: TArrayOfString): Boolean;",
    "function InputOption(const Prompt: String; var Value: String): Boolean;",
    "function InputOptionArray(const Prompts: TArrayOfString; var Values: TArrayOfString; const Exclusive, ListBox: Boolean): Boolean;",
    "function OutputMsg(const Msg: String; const WaitUntilClick: Boolean): Boolean;",
    "function OutputMsgMemo(const Prompt, Msg: String): Boolean;",
    "procedure OutputProgress(const Msg1, Msg2: String; const Progress, MaxProgress: Longint);",
    "procedure ScriptDlgPageClearCustom();",
    "function ScriptDlgPageProcessCustom(): Boolean;",
    "procedure ScriptDlgPageClose(const FullRestore: Boolean);",
    "function BrowseForFolder(const Prompt: String; var Directory: String): Boolean;",
    "function GetOpenFileName(const Prompt: String; var FileName: String; const InitialDirectory, Filter, DefaultExtension: String): Boolean;",
    "function MsgBox(const Text: String; const Typ: TMsgBoxType; const Buttons: Integer): Integer;",
    "function FileExists(const Name: String): Boolean;",
    "function DirExists(const Name: String): Boolean;",
    "function FileOrDirExists(const Name: String): Boolean;",
    "function GetIniString(const Section, Key, Default, Filename: String): String;",
    "function GetIniInt(const Section, Key: String; const Default, Min, Max: Longint; const Filename: String): Longint;",
    "function GetIniBool(const Section, Key: String; const Default: Boolean; const Filename: String): Boolean;",
    "function IniKeyExists(const Section, Key, Filename: String): Boolean;",
    "function IsIniSectionEmpty(const Section, Filename: String): Boolean;",
    "function SetIniString(const Section, Key, Value, Filename: String): Boolean;",
    "function SetIniInt(const Section, Key: String; const Value: Longint; const Filename: String): Boolean;",
    "function SetIniBool(const Section, Key: String; const Value: Boolean; const Filename: String): Boolean;",
    "procedure DeleteIniEntry(const Section, Key, Filename: String);",
    "procedure DeleteIniSection(const Section, Filename: String);",
    "function GetEnv(const EnvVar: String): String;",
    "function GetCmdTail: String;",
    "function ParamCount: Integer;",
    "function ParamStr(Index: Integer): string;",
    "function AddBackslash(const S: String): String;",
    "function RemoveBackslash(const S: String): String;",
    "function RemoveBackslashUnlessRoot(const S: String): String;",
    "function AddQuotes(const S: String): String;",
    "function RemoveQuotes(const S: String): String;",
    "function GetShortName(const LongName: String): String;",
    "function GetWinDir: String;",
    "function GetSystemDir: String;",
    "function GetTempDir: String;",
    "procedure StringChange(var S: String; const FromStr, ToStr: String);",
    "function UsingWinNT: Boolean;",
    "function FileCopy(const ExistingFile, NewFile: String; const FailIfExists: Boolean): Boolean;",
    "function ConvertPercentStr(var S: String): Boolean;",
    "function RegValueExists(const RootKey: Integer; const SubKeyName, ValueName: String): Boolean;",
    "function RegQueryStringValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;",
    "function RegQueryMultiStringValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;",
    "function RegKeyExists(const RootKey: Integer; const SubKeyName: String): Boolean;",
    "function RegGetSubkeyNames(const RootKey: Integer; const SubKeyName: String; var Names: TArrayOfString): Boolean;",
    "function RegQueryDWordValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultDWord: Cardinal): Boolean;",
    "function RegQueryBinaryValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;",
    "function RegWriteStringValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;",
    "function RegWriteMultiStringValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;",
    "function RegWriteDWordValue(const RootKey: Integer; const SubKeyName, ValueName: String; const Value: Cardinal): Boolean;",
    "function RegWriteBinaryValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;",
    "function IsAdminLoggedOn: Boolean;",
    "function IsPowerUserLoggedOn: Boolean;",
    "function AddPeriod(const S: String): String;",
    "function ExtractTemporaryFile(const FileName: String): Boolean;",
    "function CheckForMutexes(Mutexes: String): Boolean;",
    "procedure DelayDeleteFile(const Filename: String; const Tries: Integer);",
    "function DelTree(const Path: String; const IsDir, DeleteFiles, DeleteSubdirsAlso: Boolean): Boolean;",
    "function GenerateUniqueName(Path: String; const Extension: String): String;",
    "function GetComputerNameString: String;",
    "function GetUserNameString: String;",
    "procedure IncrementSharedCount(const Filename: String; const AlreadyExisted: Boolean);",
    "function DecrementSharedCount(const Filename: String): Boolean;",
    "function InstExec(const Filename, Params: String; WorkingDir: String; const WaitUntilTerminated, WaitUntilIdle: Boolean; const ShowCmd: Integer; var ResultCode: Integer): Boolean;",
    "function InstShellExec(const Filename, Params: String; WorkingDir: String; const ShowCmd: Integer; var ErrorCode: Integer): Boolean;",
    "function ModifyPifFile(const Filename: String; const CloseOnExit: Boolean): Boolean;",
    "procedure RegisterServer(const Filename: String; const FailCriticalErrors: Boolean);",
    "function UnregisterServer(const Filename: String; const FailCriticalErrors: Boolean): Boolean;",
    "procedure UnregisterFont(const FontName, FontFilename: String);",
    "procedure RestartReplace(const TempFile, DestFile: String);",
    "function CreateShellLink(const Filename, Description, ShortcutTo, Parameters, WorkingDir, IconFilename: String; const IconIndex, ShowCmd: Integer): Boolean;",
    "procedure RegisterTypeLibrary(const Filename: String);",
    "function UnregisterTypeLibrary(const Filename: String): Boolean;",
    "function ActiveLanguage: String;",
    "function ShouldProcessEntry(const Components, Tasks: String): TShouldProcessEntryResult;",
    "function ExpandConstant(const S: String): String;",
    "function ExpandConstantEx(const S: String; const CustomConst, CustomValue: String): String;",
    "function ExitSetupMsgBox: Boolean;",
    "function GetShellFolder(Common: Boolean; const ID: TShellFolderID): String;",
    "function InstallOnThisVersion(const MinVersion, OnlyBelowVersion: String): Integer;",
    "function SetupMessage(const ID: TSetupMessageID): String;",
    "function Random(const Range: Integer): Integer;",
    "function FileSize(const Name: String; var Size: Integer): Boolean;",
    "procedure Beep;",
    "function Trim(const S: string): string;",
    "function TrimLeft(const S: string): string;",
    "function TrimRight(const S: string): string;",
    "function GetCurrentDir: string;",
    "function SetCurrentDir(const Dir: string): Boolean;",
    "function ExpandFileName(const FileName: string): string;",
    "function ExpandUNCFileName(const FileName: string): string;",
    "function ExtractRelativePath(const BaseName, DestName: string): string;",
    "function ExtractFileDir(const FileName: string): string;",
    "function ExtractFileDrive(const FileName: string): string;",
    "function ExtractFileExt(const FileName: string): string;",
    "function ExtractFileName(const FileName: string): string;",
    "function ExtractFilePath(const FileName: string): string;",
    "function ChangeFileExt(const FileName, Extension: string): string;",
    "function FileSearch(const Name, DirList: string): string;",
    "function RenameFile(const OldName, NewName: string): Boolean;",
    "function DeleteFile(const FileName: string): Boolean;",
    "function CreateDir(const Dir: string): Boolean;",
    "function RemoveDir(const Dir: string): Boolean;",
    "function DiskFree(Drive: Char): Integer;",
    "function DiskSize(Drive: Char): Integer;",
    "function CompareStr(const S1, S2: string): Integer;",
    "function CompareText(const S1, S2: string): Integer;",
    "function Format1(const Format, S1: String): String;",
    "function Format2(const Format, S1, S2: String): String;",
    "function Format3(const Format, S1, S2, S3: String): String;",
    "function Format4(const Format, S1, S2, S3, S4: String): String;",
    "function GetTimeString: String;",
    "function GetDateString: String;",
    "function GetDateTimeString: String;",
    "function SysErrorMessage(ErrorCode: Integer): String;",
    "function FindFirst(const FileName: String): String;",
    "function FindNext: String;",
    "procedure ForceDirectories(Dir: string);",
    "function GetVersionNumbers(const Filename: String; var VersionMS, VersionLS: Cardinal): Boolean;",
    "function GetVersionNumbersString(const Filename: String; var Version: String): Boolean;",
    "procedure Sleep(const Milliseconds: LongInt);",
    "function FindWindowByClassName(const ClassName: String): Longint;",
    "function FindWindowByWindowName(const WindowName: String): Longint;",
    "function SendMessage(const Wnd, Msg, WParam, LParam: Longint): Longint;",
    "function PostMessage(const Wnd, Msg, WParam, LParam: Longint): Boolean;",
    "function SendNotifyMessage(const Wnd, Msg, WParam, LParam: Longint): Boolean;",
    "function RegisterWindowMessage(const Name: String): Longint;",
    "function SendBroadcastMessage(const Msg, WParam, LParam: Longint): Longint;",
    "function PostBroadcastMessage(const Msg, WParam, LParam: Longint): Boolean;",
    "function SendBroadcastNotifyMessage(const Msg, WParam, LParam: Longint): Boolean;",
    "function LoadDLL(const DLLName: String; var ErrorCode: Integer): Longint;",
    "function CallDLLProc(const DLLHandle: Longint; const ProcName: String; const Param1, Param2: Longint; var Result: Longint): Boolean;",
    "function FreeDLL(const DLLHandle: Longint): Boolean;",
    "procedure CreateMutex(const Name: String);",
    "procedure OemToCharBuff(var S: String);",
    "procedure CharToOemBuff(var S: String);",
    "procedure BringToFrontAndRestore;",
    "function WizardDirValue: String;",
    "function WizardGroupValue: String;",
    "function WizardNoIcons: Boolean;",
    "function WizardSetupType(const Description: Boolean): String;",
    "function WizardSelectedComponents(const Descriptions: Boolean): String;",
    "function WizardSelectedTasks(const Descriptions: Boolean): String;",
    "function WizardSilent: Boolean;",
    "function CastStringToInteger(var S: String): Longint;",
    "function CastIntegerToString(const L: Longint): String;",
    "function Terminated: Boolean;",
    "function GetPreviousData(const ValueName, DefaultValueData: String): String;",
    "function SetPreviousData(const PreviousDataKey: Integer; const ValueName, ValueData: String): Boolean;",
    "function LoadStringFromFile(const FileName: String; var S: String): Boolean;",
    "function LoadStringsFromFile(const FileName: String; var S: TArrayOfString): Boolean;",
    "function SaveStringToFile(const FileName, S: String; const Append: Boolean): Boolean;",
    "function SaveStringsToFile(const FileName: String; const S: TArrayOfString; const Append: Boolean): Boolean;",
};

// Compiles an empty program against the complete host interface, so an error can come only from
// the types or the headings. No native function is attached to any of them: a heading alone is
// enough for the compiler. The second half checks the name taken from a heading, using one example
// for each way the name can end.
TEST(HostDeclarations, AllCompileAndNameThemselves) {
  pascal::Declarations decls;
  // The types go in ahead of the headings that use them. InputFileArray, for example, needs
  // TArrayOfString, and MsgBox needs TMsgBoxType.
  decls.AddTypes(HostTypes);
  // The text is passed unchanged, so what is tested is the literal wording of the heading and not
  // a tidied copy.
  for (const char* d : HostDeclarations) decls.AddFunction(d);
  // The compiler is called directly and not through the harness, because nothing is run here and
  // only the list of errors matters.
  pascal::CompileResult result = pascal::Compile("begin end.", decls);
  // On failure the compiler's messages are printed, which is the quickest way to see which of the
  // many headings was refused.
  EXPECT_TRUE(result.Succeeded()) << cvtest::Describe(result.Errors);
  // The name ends at the opening parenthesis and comes back in upper case. Pascal ignores case, so
  // one fixed spelling lets names be compared as plain text.
  EXPECT_EQ(pascal::DeclarationName("function FileExists(const Name: String): Boolean;"), "FILEEXISTS");
  // With no parameter list, the name of a function ends at the colon before its result type.
  EXPECT_EQ(pascal::DeclarationName("function GetCmdTail: String;"), "GETCMDTAIL");
  // A procedure without parameters has neither parenthesis nor colon, so here the semicolon ends
  // the name.
  EXPECT_EQ(pascal::DeclarationName("procedure Beep;"), "BEEP");
  // Empty parentheses are not part of the name either.
  EXPECT_EQ(pascal::DeclarationName("procedure ScriptDlgPageClearCustom();"), "SCRIPTDLGPAGECLEARCUSTOM");
}

// Shows how a native function finds its parameters. Positions count from the last parameter
// backwards, so the last one is 0, and the result has a place of its own given by ResultPosition.
// The three functions cover a string and two Cardinals written back through var parameters, and an
// enumeration value passed in.
TEST(HostDeclarations, ScriptsCallThemWithVarParameters) {
  cvtest::ScriptHarness h;
  // Must come before the script is compiled, because both the heading of MsgBox and the constant
  // mbError in the script depend on these types.
  h.Decls().AddTypes(HostTypes);
  // Four parameters, so counted from the end ResultStr is 0, ValueName 1, SubKeyName 2 and RootKey
  // 3. Names that share one type, such as SubKeyName and ValueName, still take one position each.
  h.AddFunction("function RegQueryStringValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;",
                [](pascal::ScriptExec&, pascal::ParamStack& s) {
                  // Writing to position 0 changes the script's own variable S, because ResultStr
                  // is a var parameter. The text joins ValueName and RootKey, the second and the
                  // fourth position, so a wrong count from either end would show in the output.
                  s.SetString(0, s.GetString(1) + "@" + std::to_string(s.GetInt(3)));
                  // This is the result the script sees; it must be true for the script to reach
                  // its WriteLn(S).
                  s.SetBool(s.ResultPosition(), true);
                  // The C++ return value is separate from the Pascal result. GetVersionNumbers
                  // below gives the script False and still returns true here.
                  return true;
                });
  h.AddFunction("function GetVersionNumbers(const Filename: String; var VersionMS, VersionLS: Cardinal): Boolean;",
                [](pascal::ScriptExec&, pascal::ParamStack& s) {
                  // VersionMS is the second parameter from the end, so its position is 1. The
                  // script shifts the value right by 16 bits: 0x00050001 becomes 5.
                  s.SetInt(1, 0x00050001);
                  // All 32 bits are set, to check that the script reads the variable as an
                  // unsigned Cardinal and prints 4294967295, not -1.
                  s.SetInt(0, 0xFFFFFFFF);
                  // The script tests the call with "not", so False leads to its output line. The
                  // values written to the var parameters reach the script although the function
                  // reports False.
                  s.SetBool(s.ResultPosition(), false);
                  return true;
                });
  h.AddFunction("function MsgBox(const Text: String; const Typ: TMsgBoxType; const Buttons: Integer): Integer;",
                [](pascal::ScriptExec&, pascal::ParamStack& s) {
                  // Typ is at position 1 and Buttons at 0, with Text unused at 2. An enumeration
                  // value is read as its number, so mbError and 4 give 2 * 10 + 4 = 24. If the two
                  // positions were swapped the result would be 42.
                  s.SetInt(s.ResultPosition(), s.GetInt(1) * 10 + s.GetInt(0));
                  return true;
                });
  // One statement for each registered function, in the order of registration, so each line of
  // output belongs to one of them. A condition that came out wrong would drop its line.
  auto run = h.Run(R"(
var S: String; MS, LS: Cardinal;
begin
  if RegQueryStringValue($80000002, 'Software', 'Path', S) then WriteLn(S);
  if not GetVersionNumbers('x.dll', MS, LS) then WriteLn(IntToStr(MS shr 16) + ' ' + IntToStr(LS));
  WriteLn(IntToStr(MsgBox('?', mbError, 4)));
end.)");
  // Prints the compile errors as well as the run-time message, because either kind can be the
  // reason for a failure.
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  // The root key $80000002 has its top bit set. Read as a signed 32-bit Integer it is 2147483650 -
  // 4294967296 = -2147483646, which is the number after the "@".
  EXPECT_EQ(run.Output, "Path@-2147483646\n5 4294967295\n24\n");
}

}  // namespace
