// Parameter modes: by value (the callee's copy), const, var and out;
// function results through Result, through the function's name, Exit(value).
var
  G: Integer;
  S: String;

procedure ByValue(N: Integer; T: String);
begin
  N := N + 1;
  T := T + '!';
end;

procedure ByVar(var N: Integer; var T: String);
begin
  N := N + 1;
  T := T + '!';
end;

procedure ByOut(out N: Integer);
begin
  N := 42;
end;

procedure Swap(var A, B: String);
var
  T: String;
begin
  T := A;
  A := B;
  B := T;
end;

function Twice(const N: Integer): Integer;
begin
  Twice := N * 2;
end;

function Sign(N: Integer): Integer;
begin
  Result := 0;
  if N > 0 then Exit(1);
  if N < 0 then Exit(-1);
end;

function NoParens: String;
begin
  Result := 'np';
end;

var
  A, B: String;
begin
  G := 1;
  S := 's';
  ByValue(G, S);
  WriteLn(IntToStr(G) + S);              // expect: 1s
  ByVar(G, S);
  WriteLn(IntToStr(G) + S);              // expect: 2s!
  ByOut(G);
  WriteLn(IntToStr(G));                  // expect: 42
  A := 'a';
  B := 'b';
  Swap(A, B);
  WriteLn(A + B);                        // expect: ba
  WriteLn(IntToStr(Twice(21)));          // expect: 42
  WriteLn(IntToStr(Sign(5)) + IntToStr(Sign(-5)) + IntToStr(Sign(0))); // expect: 1-10
  WriteLn(NoParens + NoParens());        // expect: npnp
end.
