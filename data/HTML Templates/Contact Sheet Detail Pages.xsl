<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The photo pages of the Contact Sheet: the picture beside its name and information. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Contact%20Sheet%20Header-Footer.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="PhotoPages"/>
  </xsl:template>

  <xsl:template name="PhotoBody">
    <xsl:param name="file"/>
    <table class="photo">
      <tr>
        <td><img class="full" src="{concat($fullPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></td>
        <td class="detail">
          <div class="name"><xsl:value-of select="$file"/></div>
          <xsl:call-template name="PhotoInfo"/>
        </td>
      </tr>
    </table>
  </xsl:template>

</xsl:stylesheet>
