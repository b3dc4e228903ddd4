{ Declarations: constants folded at compile time, typed constants,
  forward declarations, case-insensitive names, the three comments. }
program Declarations;

const
  Base = 10;
  Big = Base * Base + 1;
  Greeting = 'Hel' + 'lo';
  Half = Big / 2;
  Flag = (Big > 100) and not False;

var
  Counter: Integer = 3;
  Title: String = 'typed';

function IsEven(N: Integer): Boolean; forward;

function IsOdd(N: Integer): Boolean;
begin
  if N = 0 then Result := False else Result := IsEven(N - 1);
end;

function IsEven(N: Integer): Boolean;
begin
  if N = 0 then Result := True else Result := IsOdd(N - 1);
end;

(* another kind of comment *)
BEGIN
  WRITELN(INTTOSTR(big));                // expect: 101
  writeln(greeting + ' ' + FloatToStr(Half)); // expect: Hello 50.5
  if Flag then WriteLn('flag');          // expect: flag
  WriteLn(IntToStr(counter) + title);    // expect: 3typed
  if isodd(7) and IsEven(10) then WriteLn('parity'); // expect: parity
END.
