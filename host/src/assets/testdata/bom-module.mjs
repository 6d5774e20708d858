export const bom = true;
