// Indexes out of range are run-time errors, in strings and arrays.
var
  A: array of Integer;
  S: String;

procedure Touch(N: Integer);
begin
  A[N] := 1;
end;

begin
  S := 'ab';
  try
    S[3] := 'x';
  except
    WriteLn(GetExceptionMessage);        // expect: Out of range
  end;
  SetLength(A, 2);
  Touch(1);
  Touch(2);
end.
// expect runtime error 8:3: Out of range
