<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The photo pages of the Modern templates: the large picture above its information. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Modern%20Multicolumn%20Header-Footer.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="PhotoPages"/>
  </xsl:template>

  <xsl:template name="PhotoBody">
    <xsl:param name="file"/>
    <div class="photo">
      <img class="full" src="{concat($fullPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/>
    </div>
    <div class="detail"><xsl:call-template name="PhotoInfo"/></div>
  </xsl:template>

</xsl:stylesheet>
