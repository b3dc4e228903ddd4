// Arrays: 10^5 pseudo-random integers sorted by a quicksort written in the
// script, then checked.
type
  TIntegerArray = array of Integer;

procedure QuickSort(var A: TIntegerArray; L, R: Integer);
var
  I, J, Pivot, T: Integer;
begin
  I := L;
  J := R;
  Pivot := A[(L + R) div 2];
  repeat
    while A[I] < Pivot do
      Inc(I);
    while A[J] > Pivot do
      Dec(J);
    if I <= J then
    begin
      T := A[I];
      A[I] := A[J];
      A[J] := T;
      Inc(I);
      Dec(J);
    end;
  until I > J;
  if L < J then
    QuickSort(A, L, J);
  if I < R then
    QuickSort(A, I, R);
end;

const
  Count = 100000;
var
  A: TIntegerArray;
  I: Integer;
  Seed: Int64;
  Sorted: Boolean;
begin
  SetArrayLength(A, Count);
  Seed := 12345;
  for I := 0 to Count - 1 do
  begin
    Seed := (Seed * 16807) mod 2147483647;
    A[I] := Seed mod 1000000;
  end;
  QuickSort(A, 0, Count - 1);
  Sorted := True;
  for I := 1 to Count - 1 do
    if A[I - 1] > A[I] then
      Sorted := False;
  if Sorted then
    WriteLn('sorted, first ' + IntToStr(A[0]) + ', middle ' + IntToStr(A[Count div 2]) + ', last ' + IntToStr(A[Count - 1]))
  else
    WriteLn('NOT SORTED');
end.
