// Endless recursion ends in a stack overflow, not a crash; the script can
// even catch it and go on.
var
  Depth: Integer;

procedure Down;
begin
  Depth := Depth + 1;
  Down;
end;

begin
  try
    Down;
  except
    WriteLn(GetExceptionMessage);        // expect: Stack overflow
  end;
  if Depth > 1000 then WriteLn('deep');  // expect: deep
  Down;
end.
// expect runtime error 9:3: Stack overflow
