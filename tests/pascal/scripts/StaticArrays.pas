// Static arrays: bounds other than zero, enumeration indexes, several
// dimensions, copies on assignment, High and Low.
type
  TColor = (cRed, cGreen, cBlue);
  TGrid = array[1..3, 1..3] of Integer;
var
  A: array[5..9] of Integer;
  Names: array[TColor] of String;
  G, H: TGrid;
  I, J, Sum: Integer;
begin
  for I := Low(A) to High(A) do A[I] := I * I;
  WriteLn(IntToStr(A[5]) + ' ' + IntToStr(A[9]));  // expect: 25 81
  WriteLn(IntToStr(Length(A)));          // expect: 5
  Names[cRed] := 'red';
  Names[cBlue] := 'blue';
  WriteLn(Names[cRed] + Names[cGreen] + Names[cBlue]); // expect: redblue
  for I := 1 to 3 do
    for J := 1 to 3 do G[I, J] := I * 10 + J;
  H := G;
  H[2][2] := 0;
  Sum := 0;
  for I := 1 to 3 do Sum := Sum + G[I, I];
  WriteLn(IntToStr(Sum) + ' ' + IntToStr(H[2, 2]) + ' ' + IntToStr(G[2, 2])); // expect: 66 0 22
end.
