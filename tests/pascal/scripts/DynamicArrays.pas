// Dynamic arrays: SetArrayLength/SetLength keep the items, arrays are
// shared by assignment, arrays of strings and of records.
type
  TArrayOfString = array of String;
  TPoint = record X, Y: Integer; end;
var
  A, B: array of Integer;
  S: TArrayOfString;
  P: array of TPoint;
  I: Integer;

function Total(const Values: array of Integer): Integer;
var
  K: Integer;
begin
  Result := 0;
  for K := 0 to GetArrayLength(Values) - 1 do Result := Result + Values[K];
end;

begin
  SetArrayLength(A, 3);
  for I := 0 to High(A) do A[I] := I + 1;
  SetLength(A, 5);
  WriteLn(IntToStr(Length(A)) + ' ' + IntToStr(A[2]) + ' ' + IntToStr(A[4])); // expect: 5 3 0
  B := A;
  B[0] := 100;
  WriteLn(IntToStr(A[0]));               // expect: 100
  WriteLn(IntToStr(Total(A)));           // expect: 105
  SetLength(S, 2);
  S[0] := 'x';
  S[1] := S[0] + 'y';
  WriteLn(S[0] + S[1]);                  // expect: xxy
  SetLength(P, 2);
  P[1].X := 7;
  P[1].Y := P[1].X * 2;
  WriteLn(IntToStr(P[1].X + P[1].Y));    // expect: 21
  SetLength(A, 0);
  if not Assigned(A) then WriteLn('nil'); // expect: nil
  WriteLn(IntToStr(GetArrayLength(S)));  // expect: 2
end.
